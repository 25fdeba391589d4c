// The terminal page of the real program under a private X server with a window manager,
// with a live tab of the loopback sshd in each pane, checked by the pixels of screenshots:
// the divider bar, the selected chips, the status row's icons and every cell of both
// terminals; then the password dialog of a login, whose masked field shows its text once
// the eye is clicked.

#include "cell_match.h"
#include "screen_check.h"

#include "window_test.h"

#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

bool isDark(const QColor& c) {
    return c.lightness() < 150;
}

// The widths of the runs of columns that hold dark pixels, left to right.
QList<int> inkRuns(const QImage& screen, const QRect& area) {
    QList<int> runs;
    int run = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool ink = false;
        for (int y = area.top(); y <= area.bottom() && !ink; ++y) {
            ink = isDark(screen.pixelColor(x, y));
        }
        if (ink) {
            ++run;
        } else if (run > 0) {
            runs.append(run);
            run = 0;
        }
    }
    if (run > 0) {
        runs.append(run);
    }
    return runs;
}

using TermPageScreens = ManagedWindowTest;

TEST_F(TermPageScreens, BothPanesStripsAndStatusRowShowAndThePasswordDialogShowsItsTextOnTheEye) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    // The light theme, whose page is white: the divider is that white at 90 %.
    ASSERT_TRUE(startWithTab(sshd, Theme::Light));
    ASSERT_EQ(probe->command("split"), std::optional<QString>("ok"));
    ASSERT_TRUE(probe->waitForAnswer("screen-has-right $ ", "yes"));
    // The right pane settles its width (the side panel opens beside it) before anything is
    // typed there: a shell redrawing its line while the window changes size garbles it, on
    // any terminal.
    QString columns;
    for (int steady = 0, attempt = 0; steady < 3 && attempt < 50; ++attempt) {
        QThread::msleep(200);
        const QString now = probe->command("cells 1").value_or(QString()).section(' ', 5, 6);
        steady = now == columns ? steady + 1 : 0;
        columns = now;
    }
    ASSERT_EQ(probe->command("type echo LEFT_$((6*7)) [left pane]"), std::optional<QString>("ok"));
    ASSERT_EQ(probe->command("type-right printf '%s\\n' right-side-{1..3}"),
              std::optional<QString>("ok"));
    // Words that only the commands' output holds, not their echo.
    ASSERT_TRUE(probe->waitForAnswer("screen-has LEFT_42", "yes"));
    ASSERT_TRUE(probe->waitForAnswer("screen-has-right right-side-3", "yes"));
    // Two screenshots in a row agree once the side panel and the menu column stand still;
    // the buffers are read before and after, so that the screenshot shows what they hold
    // (a prompt still arriving is read again).
    QImage screen;
    std::optional<QString> left;
    std::optional<QString> right;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::optional<QString> leftBefore = probe->command("cells 0");
        const std::optional<QString> rightBefore = probe->command("cells 1");
        screen = x->steadyScreenshot();
        left = probe->command("cells 0");
        right = probe->command("cells 1");
        if (left == leftBefore && right == rightBefore) {
            break;
        }
    }
    ASSERT_FALSE(screen.isNull());

    const std::optional<QRect> divider = probe->rect("area paneDivider");
    ASSERT_TRUE(divider.has_value());
    EXPECT_EQ(divider->width(), 10);
    EXPECT_GT(pixelsNear(screen, *divider, QColor(230, 230, 230), 3),
              divider->width() * divider->height() * 9 / 10)
        << "the divider bar";

    // Each strip holds one chip, its pane's current tab, in a tint of the primary blue.
    for (const char* strip : {"termTab:0", "termTab:1"}) {
        const std::optional<QRect> area = probe->rect(QString("area ") + strip);
        ASSERT_TRUE(area.has_value()) << strip;
        int tinted = 0;
        for (int y = area->top(); y <= area->bottom(); ++y) {
            for (int px = area->left(); px <= area->right(); ++px) {
                const QColor c = screen.pixelColor(px, y);
                tinted += c.blue() > 240 && c.blue() - c.red() > 30 && c.red() > 150;
            }
        }
        EXPECT_GT(tinted, 400) << strip << ": the selected chip";
    }

    // The status row's buttons show their icons.
    for (const char* item : {"statusEditedFiles", "statusForward", "statusHighlight",
                             "statusQuickCommand", "statusShortcuts", "statusReconnect",
                             "statusCpuMemory", "statusDiskArea", "sendAllBox"}) {
        const std::optional<QRect> area = probe->rect(QString("area ") + item);
        ASSERT_TRUE(area.has_value()) << item;
        int ink = 0;
        for (int y = area->top(); y <= area->bottom(); ++y) {
            for (int px = area->left(); px <= area->right(); ++px) {
                ink += isDark(screen.pixelColor(px, y));
            }
        }
        EXPECT_GT(ink, 15) << item;
    }

    // Every cell of both terminals shows ink exactly where its buffer holds a glyph.
    ASSERT_TRUE(left && right);
    EXPECT_GT(expectCellsMatch(*left, screen, "left"), 20);
    EXPECT_GT(expectCellsMatch(*right, screen, "right"), 20);

    // The password dialog: what is typed shows as dots until the eye is clicked.
    ASSERT_EQ(probe->command("ask-password"), std::optional<QString>("ok"));
    std::optional<QRect> edit;
    QElapsedTimer clock;
    clock.start();
    while (!(edit = probe->rect("area passwordFieldEdit")) && clock.elapsed() < 10000) {
        QThread::msleep(100);
    }
    ASSERT_TRUE(edit.has_value());
    ASSERT_TRUE(x->xdotool({"type", "--delay", "50", "M i M"}));
    const std::optional<QRect> eye = probe->rect("area-tool passwordFieldEdit");
    ASSERT_TRUE(eye.has_value());
    // The text, left of the eye, without the field's edges.
    const QRect text(edit->left() + 4, edit->top() + 4, eye->left() - edit->left() - 8,
                     edit->height() - 8);
    const QList<int> masked = inkRuns(
        probe->screenWhen([&](const QImage& s) { return inkRuns(s, text).size() == 5; }), text);
    ASSERT_EQ(masked.size(), 5) << "a dot per character, blanks included";
    EXPECT_LE(*std::max_element(masked.begin(), masked.end()) -
                  *std::min_element(masked.begin(), masked.end()),
              1);
    const QPoint click = eye->center();
    ASSERT_TRUE(x->xdotool(
        {"mousemove", QString::number(click.x()), QString::number(click.y()), "click", "1"}));
    const QList<int> plain = inkRuns(
        probe->screenWhen([&](const QImage& s) { return inkRuns(s, text).size() == 3; }), text);
    ASSERT_EQ(plain.size(), 3) << "M, i and M";
    EXPECT_LT(plain[1] * 2, plain[0]);
    // The two Ms alike, give or take a column of their anti-aliased edges.
    EXPECT_LE(std::abs(plain[0] - plain[2]), 1);
    ASSERT_TRUE(x->xdotool({"key", "Return"}));
    EXPECT_TRUE(probe->waitForAnswer("area passwordFieldEdit", "none", 10000));
}

}  // namespace
