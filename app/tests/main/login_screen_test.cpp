// The login page of the real program under a private X server, reached as a guest does,
// through the side menu's user card: the 400-pixel column centred in the page area on the
// dark page, the filled fields standing off it and the login button in the primary colour.

#include "page_colours.h"
#include "window_test.h"

#include <gtest/gtest.h>

namespace {

using LoginScreen = WindowTest;

const QColor kLoginPrimary(0x2B, 0x64, 0xF6);

TEST_F(LoginScreen, TheColumnStandsCentredInThePageArea) {
    ASSERT_TRUE(start());
    const QRect window = *probe->window;
    probe->screenWhen([&](const QImage& s) { return s.pixelColor(window.center()) == kDarkPage; });
    const auto card = probe->rect("area userCard");
    ASSERT_TRUE(card.has_value());
    ASSERT_TRUE(x->xdotool({"mousemove", QString::number(card->center().x()),
                            QString::number(card->center().y()), "click", "1"}));

    std::optional<QRect> column;
    for (int tries = 0; tries < 50 && !column; ++tries) {
        column = probe->rect("area accountColumn");
    }
    ASSERT_TRUE(column.has_value());
    const auto button = probe->rect("area loginButton");
    const auto account = probe->rect("area accountField");
    ASSERT_TRUE(button && account);
    EXPECT_EQ(column->width(), 400);
    // The page area is the window right of the 250-pixel menu.
    const int pageAreaCentre = window.left() + 250 + (window.width() - 250) / 2;
    EXPECT_LE(std::abs(column->center().x() - pageAreaCentre), 1);
    EXPECT_EQ(button->width(), 400);
    EXPECT_EQ(button->height(), 50);

    const QImage screen = probe->screenWhen([&](const QImage& s) {
        return pixelsNear(s, *button, kLoginPrimary, 8) > button->width() * button->height() / 2;
    });
    EXPECT_GT(pixelsNear(screen, *button, kLoginPrimary, 8),
              button->width() * button->height() / 2);
    // Beside the column, above and below its items: the page.
    for (const QPoint at : {QPoint(column->left() - 30, column->center().y()),
                            QPoint(column->right() + 30, column->center().y()),
                            QPoint(column->center().x(), window.top() + 40)}) {
        EXPECT_LE(channelDistance(screen.pixelColor(at), kDarkPage), 2) << at.x() << "," << at.y();
    }
    // The field's fill stands off the page.
    const QColor fill = screen.pixelColor(account->left() + 4, account->top() + 24);
    EXPECT_GT(channelDistance(fill, kDarkPage), 10);
}

}  // namespace
