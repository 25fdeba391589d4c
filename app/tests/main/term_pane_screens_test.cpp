// The terminal pane of the real program under a private X server, on a tab of the loopback
// sshd: the sixteen ANSI colours as the shell prints them, and the shortcut help opened
// with real keys, checked by the pixels of screenshots.

#include "page_colours.h"
#include "window_test.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Swatch {
    int code;
    QColor color;
};

// The sixteen colours of the pane's palette, in the order of their SGR codes.
const Swatch kSwatches[] = {
    {30, QColor(0x00, 0x00, 0x00)}, {31, QColor(0xCD, 0x31, 0x31)}, {32, QColor(0x0D, 0xBC, 0x79)},
    {33, QColor(0xE5, 0xE5, 0x10)}, {34, QColor(0x24, 0x72, 0xC8)}, {35, QColor(0xBC, 0x3F, 0xBC)},
    {36, QColor(0x11, 0xA8, 0xCD)}, {37, QColor(0xE5, 0xE5, 0xE5)}, {90, QColor(0x66, 0x66, 0x66)},
    {91, QColor(0xF1, 0x4C, 0x4C)}, {92, QColor(0x23, 0xD1, 0x8B)}, {93, QColor(0xF5, 0xF5, 0x43)},
    {94, QColor(0x3B, 0x8E, 0xEA)}, {95, QColor(0xD6, 0x70, 0xD6)}, {96, QColor(0x29, 0xB8, 0xDB)},
    {97, QColor(0xFF, 0xFF, 0xFF)},
};

// The swatches the screen does not show in the pane, by SGR code.
QStringList missingSwatches(const QImage& screen, const QRect& pane) {
    QStringList missing;
    for (const Swatch& swatch : kSwatches) {
        if (pixelsNear(screen, pane, swatch.color, 4) < 100) {
            missing.append(QString::number(swatch.code));
        }
    }
    return missing;
}

bool isBlue(const QColor& c) {
    return c.blue() > 200 && c.red() < 100 && c.blue() - c.green() > 60;
}

bool isNearBlack(const QColor& c) {
    return std::max({c.red(), c.green(), c.blue()}) < 60;
}

// How many pixels of the area satisfy the predicate.
template <class Predicate>
int pixelsWhere(const QImage& screen, const QRect& area, Predicate holds) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += holds(screen.pixelColor(x, y));
        }
    }
    return count;
}

using TermPaneScreens = WindowTest;

TEST_F(TermPaneScreens, TheShellsColoursShowInThePaneAndTheHelpShowsTheBindingsModifiers) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    ASSERT_TRUE(startWithTab(sshd));
    const std::optional<QRect> pane = probe->rect("area termBody:0");
    ASSERT_TRUE(pane.has_value());

    // Eight full blocks (U+2588, written in octal so that the command line stays ASCII)
    // in each colour.
    QString printf = "printf '";
    for (const Swatch& swatch : kSwatches) {
        printf += QString("\\033[%1m").arg(swatch.code) + QString("\\342\\226\\210").repeated(8);
    }
    printf += "\\033[0m\\n'";
    ASSERT_EQ(probe->command("type " + printf), std::optional<QString>("ok"));
    QImage screen = probe->screenWhen(
        [&](const QImage& s) { return missingSwatches(s, *pane).isEmpty(); }, 20000);
    EXPECT_EQ(missingSwatches(screen, *pane).join(' ').toStdString(), "");
    EXPECT_GT(pixelsNear(screen, *pane, kDarkPage, 0), pane->width() * pane->height() / 2)
        << "the page background behind the text";

    // A click gives the terminal the keyboard; its help key opens the help.
    const QPoint inside = pane->center();
    ASSERT_TRUE(x->xdotool(
        {"mousemove", QString::number(inside.x()), QString::number(inside.y()), "click", "1"}));
    ASSERT_TRUE(x->xdotool({"key", "ctrl+F1"}));
    const auto buttonArea = [&](const char* name) {
        return probe->rect(QString("area-in shortcutRow:%1 Ctrl").arg(name));
    };
    QElapsedTimer clock;
    clock.start();
    while (!buttonArea("open_help") && clock.elapsed() < 10000) {
        QThread::msleep(100);
    }
    struct Row {
        const char* name;
        bool control;
    };
    const Row rows[] = {
        {"open_help", true}, {"copy", true},      {"paste", true},      {"all_select", true},
        {"ai", true},        {"copy_term", true}, {"next_term", false}, {"previous_term", false},
    };
    QList<std::pair<Row, QRect>> shown;
    for (const Row& row : rows) {
        if (const auto area = buttonArea(row.name); area && area->height() >= 8) {
            // Left of the label, down the middle of the part that shows.
            shown.append({row, QRect(area->left() + 2, area->center().y() - 2, 3, 4)});
        }
    }
    ASSERT_GE(shown.size(), 6) << "the help shows its first rows";
    screen = probe->screenWhen(
        [&](const QImage& s) { return pixelsWhere(s, shown.first().second, isBlue) == 12; });
    for (const auto& [row, sample] : shown) {
        if (row.control) {
            EXPECT_EQ(pixelsWhere(screen, sample, isBlue), 12) << row.name;
        } else {
            EXPECT_EQ(pixelsWhere(screen, sample, isNearBlack), 12) << row.name;
        }
    }
}

}  // namespace
