// The render object inside a real view on the offscreen platform: grid and resize, scroll
// metrics and following the bottom, what is painted where, and frames that repaint only
// what changed.
#include "view_support.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalSpy>

#include <string>

namespace vantle {
namespace {

using paint_test::near;
using paint_test::pixelAt;
using paint_test::testTheme;
using screen_check::CellGrid;
using screen_check::showsGlyph;
using view_test::SizeChange;
using view_test::ViewHarness;

std::u32string numberedLines(int from, int to) {
    std::u32string text;
    for (int line = from; line <= to; ++line) {
        for (const char c : "\r\nline " + std::to_string(line)) {
            text.push_back(static_cast<char32_t>(c));
        }
    }
    return text;
}

// Every cell of the visible screen rows that holds a character shows ink, every other
// cell shows none; the cursor cell is left out (its block covers the glyph).
void expectScreenMatchesBuffer(const ViewHarness& harness, const QImage& image) {
    const Buffer& buffer = harness.terminal.buffer();
    const TerminalRenderer& renderer = harness.renderer();
    const CellGrid grid{renderer.geometry().topLeft() +
                            QPointF(0, renderer.padding().top() - renderer.scrollOffset()),
                        renderer.cellSize()};
    const int first = buffer.scrollBack();
    for (int line = first; line < buffer.height(); ++line) {
        const BufferLine& cells = buffer.lines()[line];
        for (int column = 0; column < harness.terminal.viewWidth(); ++column) {
            if (cells.isPlaceholder(column) ||
                (line == buffer.absoluteCursorY() && column == buffer.cursorX())) {
                continue;
            }
            // A stored line can be shorter than the view is wide. Columns past its end count as
            // empty, so ink left over from an earlier, longer line fails the check too.
            const char32_t codePoint = column < cells.length() ? cells.codePoint(column) : 0;
            const int span = column < cells.length() && cells.width(column) == 2 ? 2 : 1;
            const bool glyph = codePoint != 0 && codePoint != U' ';
            EXPECT_EQ(showsGlyph(image, grid, column, line, span), glyph)
                << "line " << line << " column " << column << ": " << cells.toString();
        }
    }
}

TEST(TerminalRenderer, FitsTheGridOnceAndResizesTheTerminalWithTheWholeCell) {
    ViewHarness harness;
    // Every number below follows from this cell size, so another font would make the rest
    // meaningless: 800 / 8 gives 100 columns, 600 / 17 gives 35 whole rows.
    ASSERT_EQ(harness.cell(), QSizeF(8, 17)) << "the C059 font of fonts-urw-base35 is missing";
    harness.show();
    EXPECT_EQ(harness.renderer().size(), QSize(800, 600));
    const std::vector<SizeChange> once{{100, 35, 8, 17}};
    EXPECT_EQ(harness.sizeChanges, once);
    EXPECT_EQ(harness.terminal.viewWidth(), 100);
    EXPECT_EQ(harness.terminal.viewHeight(), 35);

    harness.view->resize(800, 600);
    // Forces a second layout with an unchanged size. Together with the output below it shows that
    // neither a layout nor new text reports the same grid again.
    harness.renderer().performLayout();
    harness.write(U"output");
    harness.settle();
    EXPECT_EQ(harness.sizeChanges, once) << "the same grid resizes nothing";

    // 400 / 8 is 50 columns and 300 / 17 is 17.6, cut to 17 rows. The list then holds two entries,
    // the first grid and this one.
    harness.view->resize(400, 300);
    harness.settle();
    ASSERT_EQ(harness.sizeChanges.size(), 2u);
    EXPECT_EQ(harness.sizeChanges.back(), (SizeChange{50, 17, 8, 17}));
}

TEST(TerminalRenderer, FollowsTheBottomUntilTheUserScrollsUp) {
    ViewHarness harness;
    harness.show();
    QScrollBar& scroll = *harness.view->verticalScrollBar();
    harness.write(numberedLines(1, 100));
    harness.settle();
    const Buffer& buffer = harness.terminal.buffer();
    ASSERT_EQ(buffer.height(), 101);
    // 101 lines of 17 pixels below a 600-pixel viewport.
    EXPECT_EQ(scroll.maximum(), 101 * 17 - 600);
    EXPECT_EQ(scroll.value(), scroll.maximum());
    EXPECT_EQ(harness.renderer().getCellOffset(QPointF(0, 599)).y, 100)
        << "the newest line is at the bottom";

    // One line above the bottom is enough to stop following. The extent still grows with the ten
    // new lines, while the value stays where the user left it.
    scroll.setValue(scroll.maximum() - 17);
    const int scrolledTo = scroll.value();
    harness.write(numberedLines(101, 110));
    harness.settle();
    EXPECT_FALSE(harness.renderer().stickToBottom());
    EXPECT_EQ(scroll.value(), scrolledTo) << "output leaves the scrolled-back view alone";
    EXPECT_EQ(scroll.maximum(), 111 * 17 - 600);

    // Going back to the maximum is what turns following on again. No other call is needed, and the
    // next output moves the value along to 121 * 17 - 600 = 1457.
    scroll.setValue(scroll.maximum());
    harness.write(numberedLines(111, 120));
    harness.settle();
    EXPECT_TRUE(harness.renderer().stickToBottom());
    EXPECT_EQ(scroll.value(), 121 * 17 - 600);
}

TEST(TerminalRenderer, WithoutScrollbackPaintsLineZeroAtTheTopInset) {
    ViewHarness harness;
    // Set before the view is shown, so the grid checked below has already lost the inset's ten
    // pixels.
    harness.renderer().setPadding(QMarginsF(0, 10, 0, 0));
    harness.show();
    ASSERT_EQ(harness.terminal.viewHeight(), 34) << "(600 - 10) / 17 rows";
    harness.write(U"\033[41m \033[m");
    harness.settle();
    EXPECT_EQ(harness.renderer().maxScrollExtent(), 0);
    const QImage image = harness.screenshot();
    // Cell (0, 0) now covers y 10 to 26, and (4, 18) is near its middle. Had the padding been
    // ignored, the sample at y 5 would be red as well.
    EXPECT_TRUE(near(image.pixelColor(4, 10 + 8), testTheme().red));
    EXPECT_TRUE(near(image.pixelColor(4, 5), testTheme().background)) << "the inset stays";
}

TEST(TerminalRenderer, PaintsWhatTheBufferHoldsAndRepaintsOnlyChangedLines) {
    // Cells of 9.625 x 19.2 pixels: lines, the cursor and the selection meet at fractions
    // of a pixel.
    ViewHarness harness({800, 600}, paint_test::testStyle());
    harness.show();
    harness.write(
        U"plain text on the first line\r\n"
        U"\033[44m blue background \033[m and \033[7minverse\033[m\r\n"
        U"\r\n"
        U"wide 中文 characters\r\n"
        U"   indented, and trailing blanks   \033[3;5H");
    harness.settle();
    expectScreenMatchesBuffer(harness, harness.screenshot());

    // Rewrite some lines, leave others and move the cursor away: what is on screen
    // afterwards must still be the buffer, although only the changed lines were painted
    // again.
    harness.write(U"\033[1;1Hshort\033[K\033[5;1H\033[2Kfresh words");
    harness.settle();
    // Taken before the grab below, which renders the whole view again. The grab is converted
    // because QImage's comparison also requires equal formats.
    const QImage incremental = harness.screenshot();
    expectScreenMatchesBuffer(harness, incremental);
    EXPECT_EQ(incremental, harness.view->grab().toImage().convertToFormat(QImage::Format_RGB32))
        << "the lines painted frame by frame equal a full repaint";
}

// A paint of part of a line (a cursor's cell, a widget over it) paints only that part: the
// rest of a line that changed meanwhile is still painted by the next frame.
TEST(TerminalRenderer, APaintOfPartOfALineLeavesTheRestOfItToTheNextFrame) {
    ViewHarness harness({800, 600}, paint_test::testStyle());
    harness.show();
    harness.write(U"first words on the line");
    harness.settle();
    // There is no settle() after this write, so the line has changed but its frame is still to
    // come when the partial paint below runs.
    harness.write(U"\r\033[Kother words, all of them new");
    TerminalRenderer& renderer = harness.renderer();
    const QPoint corner = renderer.mapFrom(harness.view.get(), harness.centreOf(0, 0).toPoint());
    // repaint() paints at once, here two pixels square inside the first cell. If that marked the
    // whole line as painted, the old words would stay beside it after settle().
    renderer.repaint(QRect(corner, QSize(2, 2)));
    harness.settle();
    expectScreenMatchesBuffer(harness, harness.screenshot());
}

class PaintCounter : public QObject {
public:
    // Notes the region before the widget handles the event. Returning false passes the event on,
    // so the widget still paints as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        }
        return false;
    }
    std::vector<QRegion> regions;
};

TEST(TerminalRenderer, CoalescesAFloodOfOutputIntoOnePaintOfTheChangedLines) {
    ViewHarness harness;
    harness.show();
    harness.write(U"\033[11;1H");
    harness.settle();
    PaintCounter paints;
    harness.renderer().installEventFilter(&paints);

    for (int chunk = 0; chunk < 200; ++chunk) {
        harness.write(U"x");
    }
    harness.settle();
    ASSERT_EQ(paints.regions.size(), 1u) << "200 writes in one turn of the event loop";
    // 200 characters filled lines 10 and 11 (and moved the cursor there); their neighbours
    // come along, nothing else.
    EXPECT_EQ(paints.regions.front().boundingRect(), QRect(0, 9 * 17, 800, 4 * 17));

    paints.regions.clear();
    harness.settle();
    EXPECT_TRUE(paints.regions.empty()) << "no change, no paint";
}

TEST(TerminalRenderer, DrawsTheCursorOnlyWhileItsLineIsInView) {
    ViewHarness harness;
    harness.show();
    const QColor cursor = testTheme().cursor;
    harness.write(U"$ ");
    harness.settle();
    EXPECT_TRUE(near(pixelAt(harness.screenshot(), harness.centreOf(2, 0)), cursor));

    harness.write(numberedLines(1, 60));
    harness.settle();
    harness.view->verticalScrollBar()->setValue(0);
    harness.settle();
    const QImage top = harness.screenshot();
    // Looks at every second pixel both ways. A cursor block is 8 by 17, so it cannot fall between
    // the samples.
    for (int y = 0; y < top.height(); y += 2) {
        for (int x = 0; x < top.width(); x += 2) {
            ASSERT_FALSE(near(top.pixelColor(x, y), cursor, 20)) << x << "," << y;
        }
    }
}

TEST(TerminalRenderer, DrawsTheCursorWhileComposingEvenWhenTheHostHidesIt) {
    ViewHarness harness;
    harness.show();
    // The last sequence hides the cursor. It stays hidden for the host throughout the test, so
    // what appears and goes again below depends on the composing text alone.
    harness.write(U"$ \033[?25l");
    harness.settle();
    const QPointF cursorCell = harness.centreOf(2, 0);
    EXPECT_FALSE(near(pixelAt(harness.screenshot(), cursorCell), testTheme().cursor));

    harness.renderer().setComposingText(QStringLiteral("ni"));
    harness.settle();
    EXPECT_TRUE(near(pixelAt(harness.screenshot(), cursorCell), testTheme().cursor));

    harness.renderer().setComposingText(std::nullopt);
    harness.settle();
    EXPECT_FALSE(near(pixelAt(harness.screenshot(), cursorCell), testTheme().cursor));
}

TEST(TerminalRenderer, PaintsTheSelectionOverTheCellsInRange) {
    ViewHarness harness;
    harness.show();
    harness.write(U"select me\r\n");
    harness.settle();
    const QColor background = pixelAt(harness.screenshot(), harness.centreOf(9, 0));
    Buffer& buffer = harness.terminal.buffer();
    harness.view->controller().setSelection(buffer.createAnchor(7, 0), buffer.createAnchor(12, 0));
    harness.settle();
    const QImage image = harness.screenshot();
    // Translucent white over the background, on columns 7 to 11 only.
    EXPECT_FALSE(near(pixelAt(image, harness.centreOf(9, 0)), background));
    EXPECT_GT(pixelAt(image, harness.centreOf(9, 0)).red(), background.red());
    EXPECT_TRUE(near(pixelAt(image, harness.centreOf(13, 0)), background));
}

TEST(TerminalRenderer, ASelectionWhoseLineLeftTheBufferIsGone) {
    ViewHarness harness({800, 600}, view_test::eightBySeventeen(), 40);
    harness.show();
    harness.write(U"first");
    Buffer& buffer = harness.terminal.buffer();
    harness.view->controller().setSelection(buffer.createAnchor(0, 0), buffer.createAnchor(5, 0));
    // Without this check the expectations below would also pass if no selection had ever been
    // made.
    ASSERT_TRUE(harness.view->controller().selection());
    harness.write(numberedLines(1, 60));
    harness.settle();
    EXPECT_FALSE(harness.view->controller().selection());
    EXPECT_FALSE(harness.renderer().selectedText());
    expectScreenMatchesBuffer(harness, harness.screenshot());
}

TEST(TerminalRenderer, NewSystemFontsEmptyTheGlyphCacheAndRepaint) {
    ViewHarness harness;
    harness.show();
    harness.write(U"glyphs");
    harness.settle();
    ASSERT_GT(harness.renderer().painter().glyphCache().length(), 0u);
    // Qt announces a changed font database from within this call. The cache is checked before
    // settle(), so it must be emptied right then, while the repaint fills it again in the next
    // frame.
    ASSERT_NE(QFontDatabase::addApplicationFont(
                  QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")),
              -1);
    EXPECT_EQ(harness.renderer().painter().glyphCache().length(), 0u);
    harness.settle();
    expectScreenMatchesBuffer(harness, harness.screenshot());
}

TEST(TerminalController, NotifiesOnceForEverySelectionChange) {
    TerminalController controller;
    // The spy counts signals as they are emitted, so this test needs neither a view nor a turn of
    // the event loop.
    QSignalSpy changes(&controller, &TerminalController::changed);
    controller.clearSelection();
    EXPECT_EQ(changes.count(), 1) << "also without a selection";
    Terminal terminal;
    Buffer& buffer = terminal.buffer();
    controller.setSelection(buffer.createAnchor(1, 0), buffer.createAnchor(4, 2));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(controller.selection(), BufferRangeLine({1, 0}, {4, 2}));
    EXPECT_TRUE(controller.shouldSendPointerInput(PointerInput::tap));
    EXPECT_EQ(toString(SelectionMode::line), "SelectionMode.line");
    EXPECT_EQ(toString(PointerInput::tap), "PointerInput.tap");
}

}  // namespace
}  // namespace vantle
