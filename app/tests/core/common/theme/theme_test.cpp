// The two themes as Qt's widgets draw them under the offscreen platform: text fields, scroll
// bars and buttons take the colours of their theme, and the application follows the
// system's locale when the system reports a change.

#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/theme_style.h"
#include "core/i18n/messages.h"

#include "qt_printers.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Colours as the tests expect them, worked out by hand (HSL lightness of #141718 x 1.8 and
// of white x 0.9).
const QColor kDarkPage(0x14, 0x17, 0x18);
// Worked by hand: the channels 20, 23 and 24 have a lightness of 22/255, which times 1.8 gives
// 39.6/255. With hue and saturation kept, the lowest channel becomes 36, the highest 43 and the
// middle one, three quarters of the way up, 41.
const QColor kDarkFocusBorder(36, 41, 43);
// White has no saturation, so all three channels stay equal: 0.9 x 255 = 229.5, rounded to 230.
const QColor kLightGrey(230, 230, 230);

QImage shot(QWidget& widget) {
    return widget.grab().toImage();
}

// The theme is set for the whole application, so each test sets the one it needs and TearDown puts
// the dark one back for whatever test runs next.
class ThemeTest : public ::testing::Test {
protected:
    void TearDown() override { applyAppTheme(CustomAppTheme::darkTheme()); }
};

TEST_F(ThemeTest, TextFieldsTakeTheFillAndTheFocusBorderOfTheirTheme) {
    const struct {
        AppTheme theme;
        QColor fill;
        QColor focusBorder;
    } cases[] = {
        {CustomAppTheme::darkTheme(), kDarkPage, kDarkFocusBorder},
        {CustomAppTheme::lightTheme(), Qt::white, kLightGrey},
    };
    // Every pass builds a fresh window after the theme is applied, so no widget carries the look
    // or the error property of the pass before.
    for (const auto& c : cases) {
        applyAppTheme(c.theme);
        QWidget window;
        window.resize(300, 100);
        auto* field = new QLineEdit(&window);
        auto* other = new QLineEdit(&window);
        field->setGeometry(10, 10, 200, 40);
        other->setGeometry(10, 55, 200, 40);
        window.show();
        window.activateWindow();
        // A widget has focus only while its window is active, so without this wait the focus
        // border checked below might not be drawn yet.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

        // Focus goes to the second field first, because a window that becomes active may hand it
        // to the first one.
        other->setFocus();
        QImage image = shot(*field);
        // In a field of 200 x 40, (100, 20) is the middle of the empty text area and (100, 0) lies
        // on the top edge, where a border shows.
        EXPECT_EQ(image.pixelColor(100, 20), c.fill);
        EXPECT_EQ(image.pixelColor(100, 0), c.fill) << "no visible border while enabled";

        field->setFocus();
        QApplication::processEvents();
        image = shot(*field);
        EXPECT_EQ(image.pixelColor(100, 0), c.focusBorder);
        EXPECT_EQ(image.pixelColor(100, 20), c.fill);

        // A style sheet does not look at a changed dynamic property by itself; taking the style
        // off and putting it on again makes it do so. The field still has focus here, so the error
        // colour has to win over the focus border.
        field->setProperty("error", true);
        field->style()->unpolish(field);
        field->style()->polish(field);
        image = shot(*field);
        EXPECT_EQ(image.pixelColor(100, 0), QColor(0xF4, 0x43, 0x36)) << "error border";
    }
}

TEST_F(ThemeTest, TextFieldsKeepTheirInnerSpacing) {
    applyAppTheme(CustomAppTheme::darkTheme());
    QLineEdit field;
    const int textHeight = field.fontMetrics().height();
    // Ten pixels above and ten below the text are required; the upper bound leaves at most six
    // more for frame and margins.
    EXPECT_GE(field.sizeHint().height(), textHeight + 2 * 10);
    EXPECT_LE(field.sizeHint().height(), textHeight + 2 * 10 + 6);
}

TEST_F(ThemeTest, ScrollBarsAreSixWideWithTheThemeThumb) {
    const std::pair<AppTheme, QColor> cases[] = {
        {CustomAppTheme::lightTheme(), kLightGrey},
        {CustomAppTheme::darkTheme(), kDarkFocusBorder},  // the same #141718 x 1.8
    };
    for (const auto& [theme, thumb] : cases) {
        applyAppTheme(theme);
        QScrollBar bar(Qt::Vertical);
        // A page step as long as the range makes the thumb 100 / (100 + 100), half of the groove.
        // At value 0 it covers about the upper 100 of 200 pixels, so (3, 50) falls inside it.
        bar.setRange(0, 100);
        bar.setPageStep(100);
        bar.resize(bar.sizeHint().width(), 200);
        EXPECT_EQ(bar.sizeHint().width(), 6);
        EXPECT_EQ(shot(bar).pixelColor(3, 50), thumb);
    }
}

TEST_F(ThemeTest, RaisedAndTextButtonsTakeTheirColours) {
    applyAppTheme(CustomAppTheme::lightTheme());
    // The labels are blanks so that no glyph covers the centre pixel (40, 18) that is read.
    QPushButton raised("  ");
    QPushButton text("  ");
    text.setProperty("textButton", true);
    raised.resize(80, 36);
    text.resize(80, 36);
    EXPECT_EQ(shot(raised).pixelColor(40, 18), QColor(0x2B, 0x64, 0xF6));
    EXPECT_EQ(shot(text).pixelColor(40, 18).alpha(), 0) << "a text button has no background";
}

TEST(Locale, StartsChineseAndFollowsTheSystemWhenItReportsAChange) {
    EXPECT_EQ(currentLocale().get(), "zh_CN");
    EXPECT_EQ(translate("设置"), "设置");
    SystemLocaleFollower follower(qApp);
    currentLocale().set("en_US");
    // Shows that translate without a locale looks up the current one at the time of the call.
    EXPECT_EQ(translate("设置"), "set up");
    QEvent change(QEvent::LocaleChange);
    // sendEvent delivers the event before it returns, so the follower has already acted when the
    // next line reads the locale.
    QApplication::sendEvent(qApp, &change);
    EXPECT_EQ(currentLocale().get(), QLocale::system().name());
    // The current locale is shared by the whole process, and the first check of this test relies
    // on nobody having changed it.
    currentLocale().set(kFallbackLocale);
}

}  // namespace
