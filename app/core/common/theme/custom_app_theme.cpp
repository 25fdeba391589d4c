/*
 * Builds the light and dark themes as plain data and picks one by the current theme mode. Both
 * builders start from commonTheme() and then fill in the colours that differ, so a change to a
 * shared value reaches both themes. A field that neither step sets keeps the default from its
 * struct, which for a plain QColor is an invalid colour.
 */
#include "core/common/theme/custom_app_theme.h"

#include "core/common/theme/main_theme_model.h"
#include "core/common/util/color_util.h"

namespace {

const QColor kPrimary(0x2B, 0x64, 0xF6);
const QColor kSecondary(0x5B, 0xD8, 0xB2);
const QColor kDarkBackground(0x14, 0x17, 0x18);
const QColor kGrey(0x9E, 0x9E, 0x9E);
const QColor kRed(0xF4, 0x43, 0x36);

// What both themes share; each builder then sets its own colours.
AppTheme commonTheme() {
    AppTheme theme;
    theme.primaryColor = kPrimary;
    theme.scheme.primary = kPrimary;
    theme.scheme.secondary = kSecondary;
    theme.scheme.onSecondary = Qt::black;
    theme.text.fontFamily = kDefaultFontFamily;
    // An alpha of 51 out of 255 makes the track 20% opaque.
    theme.scrollBar.track = QColor(kGrey.red(), kGrey.green(), kGrey.blue(), 51);
    theme.floatingActionButton = {Qt::white, kPrimary};
    theme.raisedButton = {Qt::white, kPrimary};
    theme.textButton = kSecondary;
    theme.textField.labelColor = kGrey;
    theme.textField.hintColor = kGrey;
    theme.textField.errorBorderColor = kRed;
    return theme;
}

}  // namespace

AppTheme CustomAppTheme::lightTheme() {
    AppTheme theme = commonTheme();
    theme.brightness = Brightness::Light;
    theme.scheme.onPrimary = Qt::white;
    theme.scheme.error = QColor(0xB0, 0x00, 0x20);
    theme.scheme.onError = Qt::white;
    theme.scheme.surface = Qt::white;
    theme.scheme.onSurface = Qt::black;
    theme.scheme.background = Qt::white;
    theme.scheme.onBackground = Qt::black;
    theme.scaffoldBackground = Qt::white;
    // Black at alpha 222 is about 87% opaque; the display text below, at 138, is about 54%.
    theme.iconColor = QColor(0, 0, 0, 222);
    theme.text.bodyColor = QColor(0, 0, 0, 222);
    theme.text.displayColor = QColor(0, 0, 0, 138);
    theme.scrollBar.thumb = adjustColorBrightness(Qt::white, 0.9);
    // Filled by position in the order of AppBarTheme's fields: background, elevation, centred
    // title, title colour, title size, icon colour. Reordering the struct would change the meaning
    // here and in the dark theme.
    theme.appBar = {Qt::white, 0.2, true, Qt::black, 18, Qt::black};
    theme.textField.fill = Qt::white;
    theme.textField.borderColor = adjustColorBrightness(Qt::white, 0.9);
    theme.textField.enabledBorderWidth = 0;
    theme.textField.defaultBorderWidth = 0.5;
    // Copies the colour assigned above, so it must come after it. Focus therefore shows through
    // the border width alone, which keeps its default of 2.
    theme.textField.focusedBorderColor = theme.textField.borderColor;
    // In the order background, selected, label; the alphas 0x1F and 0x3D are about 12% and 24%.
    theme.chip = {QColor(0, 0, 0, 0x1F),
                  QColor(kPrimary.red(), kPrimary.green(), kPrimary.blue(), 0x3D),
                  QColor(0, 0, 0, 222)};
    return theme;
}

AppTheme CustomAppTheme::darkTheme() {
    AppTheme theme = commonTheme();
    theme.brightness = Brightness::Dark;
    theme.scheme.onPrimary = Qt::black;
    theme.scheme.error = QColor(0xCF, 0x66, 0x79);
    theme.scheme.onError = Qt::black;
    theme.scheme.surface = QColor(0x12, 0x12, 0x12);
    theme.scheme.onSurface = Qt::white;
    theme.scheme.background = kDarkBackground;
    theme.scheme.onBackground = Qt::white;
    theme.scaffoldBackground = kDarkBackground;
    theme.iconColor = Qt::white;
    theme.text.bodyColor = Qt::white;
    theme.text.displayColor = Qt::white;
    theme.scrollBar.thumb = adjustColorBrightness(kDarkBackground, 1.8);
    theme.appBar = {kDarkBackground, 0, true, Qt::white, 18, Qt::white};
    theme.textField.fill = kDarkBackground;
    theme.textField.borderColor = adjustColorBrightness(kDarkBackground, 1.2);
    theme.textField.enabledBorderWidth = 0;
    theme.textField.defaultBorderWidth = 1;
    // Unlike in the light theme, focus also changes the border colour: factor 1.8 against 1.2 at
    // rest.
    theme.textField.focusedBorderColor = adjustColorBrightness(kDarkBackground, 1.8);
    theme.chip = {QColor(255, 255, 255, 0x1F),
                  QColor(kPrimary.red(), kPrimary.green(), kPrimary.blue(), 0x66), Qt::white};
    return theme;
}

// Returns a fresh copy for the mode at the time of the call; a caller that keeps it has to ask
// again after the mode changes.
AppTheme currentAppTheme() {
    return isDarkThemeModel() ? CustomAppTheme::darkTheme() : CustomAppTheme::lightTheme();
}
