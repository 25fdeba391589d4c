// The update card of the started program under a private X server, in the light theme: the
// window dimmed around a dark card of 300 by 450 in its middle, with the white heading, the
// release notes and the three buttons.

#include "page_colours.h"
#include "window_test.h"

#include <gtest/gtest.h>

namespace {

using UpdateCardScreen = WindowTest;

// The light page (white) under black at 60 %.
const QColor kDimmedLightPage(102, 102, 102);
const QColor kTextButton(0x5B, 0xD8, 0xB2);

QStringList cardMismatches(const QImage& screen, const QRect& window) {
    QStringList missing;
    const auto check = [&](bool ok, const QString& what) {
        if (!ok) {
            missing.append(what);
        }
    };
    QRect card(QPoint(), QSize(300, 450));
    card.moveCenter(window.center());
    // Below the hosts page's empty view, its bare background lies under the layer.
    const QRect beside(window.left() + 900, window.top() + 620, 200, 100);
    check(pixelsNear(screen, beside, kDimmedLightPage, 4) == 200 * 100, "the dimmed page");
    // The card is dark in the light theme, its corners cut round.
    const QRect body = card.adjusted(10, 160, -10, -80);
    check(pixelsNear(screen, body, kDarkPage, 2) > body.width() * body.height() / 2,
          "the dark card");
    check(pixelsNear(screen, QRect(card.topLeft(), QSize(2, 2)), kDarkPage, 2) == 0,
          "the round corner");
    const QRect heading(card.left() + 20, card.top() + 20, 200, 24);
    check(pixelsNear(screen, heading, Qt::white, 40) > 40, "the heading in white");
    const QRect notes(card.left() + 20, card.top() + 70, 260, 60);
    check(pixelsNear(screen, notes, QColor(184, 185, 185), 40) > 40, "the notes in dimmed white");
    const QRect buttons(card.left(), card.bottom() - 60, 300, 60);
    check(pixelsNear(screen, buttons, kTextButton, 60) > 30, "the three buttons");
    return missing;
}

TEST_F(UpdateCardScreen, ADarkCardLiesInTheMiddleOfTheDimmedWindowInTheLightTheme) {
    ASSERT_TRUE(start()) << "no Korvane window appeared";
    const QRect window = *probe->window;
    ASSERT_EQ(probe->command("theme 2"), std::optional<QString>("ok"));
    ASSERT_EQ(probe->command("update 12 修复了一些问题\\n提升了连接速度"),
              std::optional<QString>("ok"));
    const QImage screen =
        probe->screenWhen([&](const QImage& s) { return cardMismatches(s, window).isEmpty(); });
    EXPECT_EQ(cardMismatches(screen, window).join("; ").toStdString(), "");
    if (const QByteArray folder = qgetenv("KORVANE_SCREENSHOTS"); !folder.isEmpty()) {
        screen.copy(window).save(QString::fromLocal8Bit(folder) + "/update_card.png");
    }
}

}  // namespace
