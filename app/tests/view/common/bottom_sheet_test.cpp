// The bottom sheet in a window under the offscreen platform, driven by real mouse and key
// events.

#include "overlay_window.h"

#include "view/common/overlays/bottom_sheet.h"

namespace {

using BottomSheet = OverlayWindowTest;

// Null when no overlay is open, so a test can assert on the sheet before using it.
QWidget* sheetIn(QWidget* window) {
    ModalOverlay* overlay = overlayIn(window);
    return overlay == nullptr ? nullptr : overlay->dialog();
}

// The rows of the sheet from top to bottom.
QList<QWidget*> rowsOf(QWidget* sheet) {
    // Direct children leave out the widgets inside a row. findChildren promises no order from top
    // to bottom, hence the sort by y.
    QList<QWidget*> rows = sheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    return rows;
}

TEST_F(BottomSheet, StandsOnTheWindowsBottomEdgeAndATapRunsItsRowAfterClosing) {
    window.left = Qt::black;
    window.right = Qt::black;
    window.update();
    QList<QString> ran;
    // Starts as true, so the check at the end also fails if the row's action never ran.
    bool sheetOpenWhileRunning = true;
    showBottomSheet({{AppIcon::Folder, "富文本",
                      [&] {
                          ran.append("rich");
                          sheetOpenWhileRunning = overlayIn(&window) != nullptr;
                      }},
                     {AppIcon::Lock, "MarkDown", [&] { ran.append("markdown"); }}});
    QWidget* sheet = sheetIn(&window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->geometry().bottom(), window.rect().bottom());
    EXPECT_EQ(sheet->geometry().center().x(), window.rect().center().x());
    // In the 1000 pixel window the sheet stops at 640; a window narrower than that is filled from
    // side to side, as the last test shows.
    EXPECT_EQ(sheet->width(), 640);
    const QList<QWidget*> rows = rowsOf(sheet);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->accessibleName(), "富文本");
    EXPECT_EQ(rows[1]->accessibleName(), "MarkDown");

    // The light theme's white surface over the darkened window, text drawn on it.
    const QImage image = shot();
    // Four pixels below the sheet's top edge, halfway across. The window was painted black so that
    // a white pixel here can come from the sheet alone.
    const QPoint edge = sheet->geometry().topLeft() + QPoint(sheet->width() / 2, 4);
    EXPECT_LE(channelDistance(image.pixelColor(edge), Qt::white), 3);
    EXPECT_LE(channelDistance(image.pixelColor(5, 5), Qt::black), 3);
    int inked = 0;
    // A row's geometry is relative to the sheet, while the image is in window coordinates, so the
    // sheet's position is added.
    const QRect row = rows[1]->geometry().translated(sheet->pos());
    for (int x = row.left(); x < row.left() + 200; ++x) {
        // Counts dark pixels along the row's middle line. A surface without text would give none,
        // as white has a lightness of 255.
        inked += image.pixelColor(x, row.center().y()).lightness() < 160;
    }
    EXPECT_GT(inked, 4);

    QTest::mouseClick(rows[0], Qt::LeftButton);
    EXPECT_EQ(ran, QList<QString>{"rich"});
    EXPECT_FALSE(sheetOpenWhileRunning);
    EXPECT_EQ(overlayIn(&window), nullptr);
}

TEST_F(BottomSheet, AClickOutsideOrEscapeClosesItAndRunsNothing) {
    for (const bool escape : {false, true}) {
        int ran = 0;
        ModalOverlay* overlay = showBottomSheet({{std::nullopt, "删除", [&] { ++ran; }}});
        ASSERT_NE(overlay, nullptr);
        int result = 0;
        // The overlay reports how it ended through this signal; it is connected before the key or
        // click, since the closing is reported at once.
        QObject::connect(overlay, &ModalOverlay::finished, [&](int r) { result = r; });
        if (escape) {
            QTest::keyClick(overlay->dialog(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(10, 10));
        }
        EXPECT_EQ(result, ModalOverlay::kDismissed) << escape;
        EXPECT_EQ(ran, 0) << escape;
        // Gives the event loop one turn to finish the closing before looking, and before the next
        // round opens a sheet of its own.
        QTest::qWait(0);
        EXPECT_EQ(overlayIn(&window), nullptr) << escape;
    }
}

TEST_F(BottomSheet, IsAsWideAsANarrowWindow) {
    window.resize(400, 500);
    showBottomSheet({{std::nullopt, "a", {}}});
    QWidget* sheet = sheetIn(&window);
    ASSERT_NE(sheet, nullptr);
    // The height is taken from the sheet itself, so this checks the place and the width: left edge
    // 0, the full 400, bottom at 500.
    EXPECT_EQ(sheet->geometry(), QRect(0, 500 - sheet->height(), 400, sheet->height()));
}

}  // namespace
