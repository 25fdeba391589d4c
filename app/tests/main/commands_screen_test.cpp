// The quick-command panel of the real program under a private X server, beside a live tab
// of the loopback sshd: the folders' blue icons and the rows' text show in the panel.

#include "window_test.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

using CommandsScreen = ManagedWindowTest;

TEST_F(CommandsScreen, ThePanelShowsTheFoldersAndTheCommandsBesideTheTerminal) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    // The light theme matters to the last check, which counts dark pixels as text: a dark row
    // would pass it with no text at all.
    ASSERT_TRUE(startTrusting(sshd, Theme::Light));
    ASSERT_EQ(probe->command("command-group g1 部署脚本"), std::optional<QString>("ok"));
    // The probe splits this line at spaces: c1 is the id, the next word the name, and the rest is
    // joined again as the code. A name with a space would spill into the code.
    ASSERT_EQ(probe->command("command c1 查看进程 ps -rf | grep {[$进程名称]}"),
              std::optional<QString>("ok"));
    ASSERT_TRUE(openTabAtPrompt(sshd));
    ASSERT_EQ(probe->command("panel 2"), std::optional<QString>("ok"));
    QElapsedTimer opening;
    opening.start();
    // The probe's "ok" does not wait for the panel to show. If ten seconds pass without it, the
    // loop just ends and the check of the panel's rectangle fails.
    while (opening.elapsed() < 10000 && !probe->rect("area commandPage")) {
        QThread::msleep(100);
    }
    const QImage screen = x->steadyScreenshot();
    ASSERT_FALSE(screen.isNull());

    const std::optional<QRect> panel = probe->rect("area commandPage");
    ASSERT_TRUE(panel.has_value());
    EXPECT_GT(panel->width(), 200);
    const std::optional<QRect> folder = probe->rect("area commandGroupRow");
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(panel->contains(*folder));
    EXPECT_GT(pixelsNear(screen, *folder, QColor(0x21, 0x96, 0xF3), 40), 40)
        << "the folder's blue icon";
    const std::optional<QRect> row = probe->rect("area commandRow");
    ASSERT_TRUE(row.has_value());
    // QRect's bottom() is the last row inside it: a folder at 100 with height 40 ends at 139, so a
    // command row at 140 passes.
    EXPECT_GT(row->top(), folder->bottom()) << "the commands below the folders";
    int ink = 0;
    for (int y = row->top(); y <= row->bottom(); ++y) {
        for (int x0 = row->left(); x0 <= row->right(); ++x0) {
            ink += screen.pixelColor(x0, y).lightness() < 100;
        }
    }
    EXPECT_GT(ink, 50) << "the command's name and code";
}

}  // namespace
