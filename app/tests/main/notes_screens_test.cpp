// The notes page of the started program under a private X server: the grid of cards and the
// Markdown preview with its emoji drawn in colour.

#include "window_test.h"

#include "testing/private_home.h"

#include <gtest/gtest.h>

namespace {

using NotesScreens = WindowTest;

// Pixels of strong colour: an emoji's, not grey text on the page.
int colouredPixels(const QImage& screen, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            count += c.hsvSaturation() > 150 && c.value() > 150;
        }
    }
    return count;
}

void keep(const QImage& screen, const char* name) {
    screen.save(QString::fromStdString((testing_support::testRoot() / name).string()));
}

TEST_F(NotesScreens, TheGridShowsItsCardsAndThePreviewItsEmojiInColour) {
    ASSERT_TRUE(start()) << "no Korvane window appeared";
    ASSERT_EQ(probe->command("notes 服务器清单|web 与 db;部署步骤|先备份再升级;Ideas|more later"),
              std::optional<QString>("ok"));
    std::optional<QRect> grid;
    for (int i = 0; i < 50 && !grid; ++i) {
        grid = probe->rect("area notesGrid");
    }
    ASSERT_TRUE(grid.has_value());
    // Four cells to a row: the add card and three notes in the page's colour a shade darker
    // (0x141718 at 0.97 of its lightness), white text on them.
    const QColor card(0x13, 0x16, 0x17);
    const QRect firstRow(grid->topLeft(), QSize(grid->width(), grid->width() / 8));
    const QImage gridShot = probe->screenWhen([&](const QImage& s) {
        return pixelsNear(s, firstRow, card, 1) > firstRow.width() * firstRow.height() / 2 &&
               pixelsNear(s, firstRow, Qt::white, 60) > 400;
    });
    keep(gridShot, "notes-grid.png");
    EXPECT_GT(pixelsNear(gridShot, firstRow, card, 1), firstRow.width() * firstRow.height() / 2);
    EXPECT_GT(pixelsNear(gridShot, firstRow, Qt::white, 60), 400) << "titles and times";

    ASSERT_EQ(probe->command("note-markdown # 今日 :smile:\\n\\n- [x] 备份\\n- [ ] 升级"),
              std::optional<QString>("ok"));
    std::optional<QRect> preview;
    for (int i = 0; i < 50 && !preview; ++i) {
        preview = probe->rect("area markdownPreview");
    }
    ASSERT_TRUE(preview.has_value());
    // An emoji that DejaVu, first in the fallback order, draws in black and white.
    const QImage previewShot =
        probe->screenWhen([&](const QImage& s) { return colouredPixels(s, *preview) > 200; });
    keep(previewShot, "notes-preview.png");
    EXPECT_GT(colouredPixels(previewShot, *preview), 200) << "the emoji in colour";
    EXPECT_GT(pixelsNear(previewShot, *preview, Qt::white, 60), 200) << "the text";
}

}  // namespace
