// The started frame under a private X server: screenshots in the dark and the light theme
// checked at known places (caption buttons, side menu, hosts page), dragging the strip with
// and without a window manager, the close path through the caption's close button, and the
// port-forward dialog over the window.

#include "page_colours.h"
#include "window_test.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

using testing_support::XvfbDisplay;

using FrameScreens = WindowTest;
using FrameScreensUnderAWindowManager = ManagedWindowTest;

const QColor kPrimary(0x2B, 0x64, 0xF6);

struct ThemeLook {
    const char* name;
    QColor page;
    QColor ink;           // caption glyphs and the page title
    QColor selectedTint;  // the selected menu item: on-surface at 10 % over the background
};

const ThemeLook kDark{"dark", kDarkPage, Qt::white, QColor(44, 46, 47)};
const ThemeLook kLight{"light", Qt::white, Qt::black, QColor(230, 230, 230)};

// What of the expected frame the screen lacks, one line per check; empty when it all shows.
QStringList frameMismatches(const QImage& screen, const QRect& window, const ThemeLook& look) {
    QStringList missing;
    const auto check = [&](bool ok, const QString& what) {
        if (!ok) {
            missing.append(what);
        }
    };
    const QPoint origin = window.topLeft();
    // The caption buttons: three 46 x 30 boxes at the top right, glyphs on the page colour.
    for (int i = 0; i < 3; ++i) {
        const QRect box(origin + QPoint(window.width() - 138 + 46 * i, 0), QSize(46, 30));
        check(pixelsNear(screen, box, look.ink, 80) > 5, QString("caption button %1 glyph").arg(i));
        check(pixelsNear(screen, box, look.page, 2) > 46 * 30 * 3 / 4,
              QString("caption button %1 background").arg(i));
    }
    // The side menu: the logo's blue ring in the header and the selected hosts item below
    // the search field, tinted, with its icon and label in the primary colour.
    const QRect header(origin, QSize(250, 60));
    check(pixelsNear(screen, header, kPrimary, 40) > 20, "the logo");
    const QRect items(origin + QPoint(0, 90), QSize(250, 120));
    check(pixelsNear(screen, items, look.selectedTint, 3) > 2000, "the selected item's tint");
    check(pixelsNear(screen, items, kPrimary, 40) > 30, "the selected item's icon and label");
    // The hosts page: its title at the top left of the page area, the background beside
    // the empty view, below the search row.
    const QRect title(origin + QPoint(250 + 24, 60), QSize(120, 30));
    check(pixelsNear(screen, title, look.ink, 100) > 30, "the hosts page's title");
    const QRect page(origin + QPoint(280, 260), QSize(320, 440));
    check(pixelsNear(screen, page, look.page, 0) == 320 * 440, "the page background");
    return missing;
}

// Waits for the frame in `look` to show and checks it.
void expectFrame(const FrameProbeRun& probe, const QRect& window, const ThemeLook& look) {
    const QImage screen = probe.screenWhen(
        [&](const QImage& s) { return frameMismatches(s, window, look).isEmpty(); });
    EXPECT_EQ(frameMismatches(screen, window, look).join("; ").toStdString(), "") << look.name;
}

TEST_F(FrameScreens, DarkAndLightThemesShowTheCaptionTheMenuAndTheHostsPage) {
    ASSERT_TRUE(start()) << "no Korvane window appeared";
    const QRect window = *probe->window;
    EXPECT_EQ(window, QRect(150, 100, 1300, 800));

    expectFrame(*probe, window, kDark);
    ASSERT_EQ(probe->command("theme 2"), std::optional<QString>("ok"));
    expectFrame(*probe, window, kLight);
    ASSERT_EQ(probe->command("theme 1"), std::optional<QString>("ok"));
    expectFrame(*probe, window, kDark);
}

// Drags from a point of the strip over the page area by (dx, dy) with real pointer events.
void dragStrip(const XvfbDisplay& x, const QRect& window, QPoint by) {
    const QPoint from = window.topLeft() + QPoint(700, 25);
    ASSERT_TRUE(x.xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())}));
    ASSERT_TRUE(x.xdotool({"mousedown", "1"}));
    for (int step = 1; step <= 10; ++step) {
        const QPoint at = from + by * step / 10;
        x.xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        // The first step starts the drag; give the window system time to take it over.
        QThread::msleep(step == 1 ? 300 : 30);
    }
    QThread::msleep(200);
    ASSERT_TRUE(x.xdotool({"mouseup", "1"}));
}

// Drags the strip of the started program and checks where the window went.
void expectDragMovesTheWindow(const XvfbDisplay& x, FrameProbeRun& probe, bool windowManager) {
    const QRect before = *probe.window;
    probe.screenWhen([&](const QImage& s) { return s.pixelColor(before.center()) == kDarkPage; });
    dragStrip(x, before, QPoint(-120, 70));
    std::optional<QRect> after;
    for (int attempt = 0; attempt < 20; ++attempt) {
        after = probe.currentGeometry();
        if (after && after->topLeft() != before.topLeft()) {
            break;
        }
        QThread::msleep(100);
    }
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->size(), before.size());
    const QPoint moved = after->topLeft() - before.topLeft();
    if (windowManager) {
        // The window manager moves the window from where the pointer was when the move
        // began, one step into the drag.
        const QPoint expected = QPoint(-120, 70) - QPoint(-12, 7);
        EXPECT_LE((moved - expected).manhattanLength(), 6) << moved.x() << "," << moved.y();
    } else {
        EXPECT_EQ(moved, QPoint(-120, 70));
    }
}

TEST_F(FrameScreensUnderAWindowManager, DraggingTheStripMovesTheWindow) {
    ASSERT_TRUE(start());
    expectDragMovesTheWindow(*x, *probe, true);
}

TEST_F(FrameScreens, DraggingTheStripMovesTheWindowByHandWithoutAWindowManager) {
    ASSERT_TRUE(start());
    expectDragMovesTheWindow(*x, *probe, false);
}

TEST_F(FrameScreens, TheCaptionsCloseButtonAsksAndConfirmingEndsWithExitCodeZero) {
    ASSERT_TRUE(start());
    const QRect window = *probe->window;
    probe->screenWhen([&](const QImage& s) { return s.pixelColor(window.center()) == kDarkPage; });
    const QPoint closeButton = window.topLeft() + QPoint(window.width() - 23, 15);
    const auto click = [&](QPoint at) {
        ASSERT_TRUE(x->xdotool(
            {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
    };
    // The barrier dims the page: #141718 at 46 %.
    const auto dimmed = [&](const QImage& s) {
        return channelDistance(s.pixelColor(window.topLeft() + QPoint(400, 700)),
                               QColor(9, 11, 11)) <= 2;
    };

    click(closeButton);
    EXPECT_TRUE(dimmed(probe->screenWhen(dimmed))) << "the question is shown";
    const auto cancel = probe->locate("取消");
    ASSERT_TRUE(cancel.has_value());
    click(*cancel);
    const QImage after = probe->screenWhen([&](const QImage& s) { return !dimmed(s); });
    EXPECT_FALSE(dimmed(after));
    EXPECT_FALSE(probe->waitForExit(300)) << "the window stays after 取消";

    click(closeButton);
    probe->screenWhen(dimmed);
    const auto confirm = probe->locate("确定");
    ASSERT_TRUE(confirm.has_value());
    click(*confirm);
    ASSERT_TRUE(probe->waitForExit(10000));
    EXPECT_EQ(probe->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe->exitCode(), 0);
}

TEST_F(FrameScreens, ThePortForwardDialogShowsItsRulesOverTheWindow) {
    ASSERT_TRUE(start()) << "no Korvane window appeared";
    const QRect window = *probe->window;
    expectFrame(*probe, window, kDark);
    ASSERT_EQ(probe->command("tunnel"), std::optional<QString>("ok"));

    // 500 wide in the middle of the window; each of the two cards has a red delete button.
    const QRect dialog(window.center() - QPoint(250, 350), QSize(500, 700));
    const QColor deleteRed(0xF4, 0x43, 0x36);
    const auto drawn = [&](const QImage& s) { return pixelsNear(s, dialog, deleteRed, 40) > 90; };
    const QImage screen = probe->screenWhen(drawn);
    EXPECT_TRUE(drawn(screen)) << "the delete buttons of both cards";
    EXPECT_GT(pixelsNear(screen, dialog, kDark.ink, 80), 1000) << "the dialog's texts";
    // The hosts page's title, white before, lies under the barrier now.
    const QRect title(window.topLeft() + QPoint(250 + 24, 60), QSize(120, 30));
    EXPECT_EQ(pixelsNear(screen, title, kDark.ink, 80), 0) << "the window behind is dimmed";
}

}  // namespace
