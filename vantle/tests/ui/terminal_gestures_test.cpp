// Taps, double taps, long presses, drags and secondary taps on a view, with real mouse
// and touch events and the gestures' time stepped between them.
#include "view_support.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

namespace vantle {
namespace {

using view_test::ViewHarness;

class TerminalGesturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.view->onTextSelected = [this](const QString& text) { selected.push_back(text); };
        harness.show();
    }

    QWidget* cells() const { return harness.view->viewport(); }

    // The centre of a cell, in the cell area.
    static QPoint at(int column, int line) { return QPoint(column * 8 + 4, line * 17 + 8); }

    // A press and a release, after `pauseMs` of the gestures' time (QTest's own delay only
    // moves the events' timestamps).
    void click(QPoint position, int pauseMs = 0, Qt::MouseButton button = Qt::LeftButton) {
        pass(pauseMs);
        QTest::mouseClick(cells(), button, Qt::NoModifier, position);
    }

    void pass(int ms) { harness.gestureClock.advance(ms); }

    void drag(QPoint from, const std::vector<QPoint>& through) {
        QTest::mousePress(cells(), Qt::LeftButton, Qt::NoModifier, from);
        for (const QPoint point : through) {
            QTest::mouseMove(cells(), point);
        }
        QTest::mouseRelease(cells(), Qt::LeftButton, Qt::NoModifier, through.back());
    }

    std::optional<BufferRangeLine> selection() const {
        const auto range = harness.view->controller().selection();
        return range ? std::optional(range->normalized()) : std::nullopt;
    }

    ViewHarness harness;
    std::vector<QString> selected;
};

struct DoubleTapCase {
    const char* name;
    int pauseMs;
    int distance;
    std::optional<BufferRangeLine> selection;
};

TEST_F(TerminalGesturesTest, ASecondTapSoonAndNearSelectsTheWordUnderIt) {
    harness.write(U"alpha beta gamma delta");
    const DoubleTapCase cases[] = {
        {"at once and near", 0, 50, BufferRangeLine({6, 0}, {10, 0})},
        {"just inside the window", TerminalGestures::kDoubleTapTimeoutMs - 1, 50,
         BufferRangeLine({6, 0}, {10, 0})},
        {"as the window closes", TerminalGestures::kDoubleTapTimeoutMs, 50, std::nullopt},
        {"too far", 0, 150, std::nullopt},
    };
    for (const DoubleTapCase& c : cases) {
        harness.view->controller().clearSelection();
        // Far enough apart in time that no earlier tap completes this one.
        pass(TerminalGestures::kDoubleTapTimeoutMs);
        const QPoint first = at(2, 0);
        click(first);
        click(first + QPoint(c.distance, 0), c.pauseMs);
        EXPECT_EQ(selection(), c.selection) << c.name;
    }
    EXPECT_TRUE(selected.empty()) << "word selections do not call the hook";
}

TEST_F(TerminalGesturesTest, ADoubleTapOnASeparatorTakesTheWordToItsLeft) {
    harness.write(U"foo bar\r\nx  y");
    click(at(3, 0));
    click(at(3, 0));
    EXPECT_EQ(selection(), BufferRangeLine({0, 0}, {3, 0})) << "the space after foo";
    EXPECT_EQ(harness.renderer().selectedText(), U"foo");

    pass(TerminalGestures::kDoubleTapTimeoutMs);
    click(at(2, 1));
    click(at(2, 1));
    EXPECT_FALSE(selection()) << "the second of two spaces has no word; the first tap cleared";
}

TEST_F(TerminalGesturesTest, ADragSelectsItsCellsAndHandsTheTextToTheHook) {
    harness.write(U"0123456789abcdef\r\nsecond line\r\nthird line here\r\nabcd中文");
    drag(at(5, 0), {at(6, 0), at(7, 0), at(8, 0)});
    EXPECT_EQ(selection(), BufferRangeLine({5, 0}, {9, 0}));
    EXPECT_EQ(selected, std::vector<QString>{QStringLiteral("5678")});

    selected.clear();
    drag(at(8, 0), {at(3, 2)});
    EXPECT_EQ(selection(), BufferRangeLine({9, 0}, {3, 2})) << "down and to the left";
    EXPECT_EQ(selected, std::vector<QString>{QStringLiteral("9abcdef\nsecond line\nthi")});

    selected.clear();
    drag(at(4, 3), {at(4, 3) + QPoint(3, 0)});
    EXPECT_EQ(selection(), BufferRangeLine({4, 3}, {5, 3}));
    EXPECT_EQ(selected, std::vector<QString>{QString()}) << "half a wide character";

    selected.clear();
    drag(at(4, 3), {at(5, 3)});
    EXPECT_EQ(selected, std::vector<QString>{QStringLiteral("中")});
}

TEST_F(TerminalGesturesTest, ALongTouchPressSelectsWordsAndAHeldMouseButtonDoesNot) {
    harness.write(U"alpha beta gamma\r\nsecond line of words");
    // QTest registers the device but leaves it to the caller to delete.
    const std::unique_ptr<QPointingDevice> ownedFinger(QTest::createTouchDevice());
    QPointingDevice* finger = ownedFinger.get();
    harness.view->controller().setSelection(harness.terminal.buffer().createAnchor(0, 1),
                                            harness.terminal.buffer().createAnchor(3, 1));
    QTest::touchEvent(cells(), finger).press(0, at(7, 0), cells());
    pass(TerminalGestures::kPressDeadlineMs);
    EXPECT_FALSE(selection()) << "the tap's down at its deadline clears the selection";
    pass(TerminalGestures::kLongPressMs - TerminalGestures::kPressDeadlineMs - 1);
    EXPECT_FALSE(selection()) << "not yet a long press";
    pass(1);
    EXPECT_EQ(selection(), BufferRangeLine({6, 0}, {10, 0})) << "beta";
    QTest::touchEvent(cells(), finger).move(0, at(9, 1), cells());
    EXPECT_EQ(selection(), BufferRangeLine({6, 0}, {11, 1})) << "from beta to the end of \"line\"";
    QTest::touchEvent(cells(), finger).release(0, at(9, 1), cells());
    EXPECT_EQ(selection(), BufferRangeLine({6, 0}, {11, 1})) << "no tap follows a long press";
    EXPECT_TRUE(selected.empty()) << "word selections do not call the hook";

    QTest::touchEvent(cells(), finger).press(0, at(1, 1), cells());
    QTest::touchEvent(cells(), finger).move(0, at(12, 1), cells());
    pass(TerminalGestures::kLongPressMs);
    QTest::touchEvent(cells(), finger).release(0, at(12, 1), cells());
    EXPECT_EQ(selection(), BufferRangeLine({6, 0}, {11, 1})) << "a moving finger neither drags "
                                                                "nor long-presses";

    harness.view->controller().clearSelection();
    pass(TerminalGestures::kDoubleTapTimeoutMs);
    QTest::mousePress(cells(), Qt::LeftButton, Qt::NoModifier, at(7, 0));
    pass(TerminalGestures::kLongPressMs);
    QTest::mouseRelease(cells(), Qt::LeftButton, Qt::NoModifier, at(7, 0));
    EXPECT_FALSE(selection()) << "a mouse button held still is a tap";
}

TEST_F(TerminalGesturesTest, ATapClearsASelectionWithoutTakingTheFocus) {
    harness.view->clearFocus();
    Buffer& buffer = harness.terminal.buffer();
    harness.view->controller().setSelection(buffer.createAnchor(0, 0), buffer.createAnchor(3, 0));
    click(at(1, 1));
    EXPECT_FALSE(selection());
    EXPECT_FALSE(harness.view->hasFocus());
    pass(TerminalGestures::kDoubleTapTimeoutMs);
    click(at(1, 1));
    EXPECT_TRUE(harness.view->hasFocus()) << "without a selection a tap takes the focus";
}

// A window that opens a context menu on every context-menu event that reaches it.
class MenuWindow : public QWidget {
public:
    void contextMenuEvent(QContextMenuEvent*) override { ++menus; }
    int menus = 0;
};

TEST_F(TerminalGesturesTest, WhileTheHostTakesTheMouseTapsBecomeReports) {
    MenuWindow window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(harness.view.get());
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    harness.settle();
    std::vector<CellOffset> secondaryTaps;
    harness.view->onSecondaryTapDown = [&](const TerminalTapDetails&, CellOffset cell) {
        secondaryTaps.push_back(cell);
    };

    click(at(4, 2), 0, Qt::RightButton);
    EXPECT_EQ(secondaryTaps, (std::vector<CellOffset>{{4, 2}})) << "no host: the menu";
    EXPECT_EQ(harness.takeSent(), "");

    harness.write(U"\033[?1000h\033[?1006h");
    Buffer& buffer = harness.terminal.buffer();
    harness.view->controller().setSelection(buffer.createAnchor(0, 0), buffer.createAnchor(3, 0));
    pass(TerminalGestures::kDoubleTapTimeoutMs);
    click(at(4, 2));
    EXPECT_EQ(harness.takeSent(), "\033[<0;5;3M\033[<0;5;3m");
    EXPECT_FALSE(selection()) << "the tap-down action still runs";
    click(at(4, 2));
    EXPECT_EQ(harness.takeSent(), "\033[<0;5;3M") << "the tap that completes a double tap";

    // A held button's press is reported at the tap's deadline, its release when it comes.
    pass(TerminalGestures::kDoubleTapTimeoutMs);
    QTest::mousePress(cells(), Qt::LeftButton, Qt::NoModifier, at(6, 3));
    pass(TerminalGestures::kPressDeadlineMs - 1);
    EXPECT_EQ(harness.takeSent(), "");
    pass(1);
    EXPECT_EQ(harness.takeSent(), "\033[<0;7;4M");
    QTest::mouseRelease(cells(), Qt::LeftButton, Qt::NoModifier, at(6, 3));
    EXPECT_EQ(harness.takeSent(), "\033[<0;7;4m");

    secondaryTaps.clear();
    click(at(9, 1), 0, Qt::RightButton);
    EXPECT_EQ(harness.takeSent(), "\033[<2;10;2M\033[<2;10;2m");
    EXPECT_TRUE(secondaryTaps.empty());
    click(at(9, 1), 0, Qt::MiddleButton);
    EXPECT_EQ(harness.takeSent(), "\033[<2;10;2M\033[<2;10;2m") << "the middle button too";
    EXPECT_EQ(window.menus, 0) << "no context menu opens from the view";
    layout->removeWidget(harness.view.get());
    harness.view->setParent(nullptr);
}

TEST_F(TerminalGesturesTest, ADragNearTheBottomEdgeScrollsSevenRowsAndStopsAtTheEnd) {
    for (int line = 0; line < 100; ++line) {
        harness.write(U"\r\nscrolled line");
    }
    harness.settle();
    QScrollBar& scroll = *harness.view->verticalScrollBar();
    scroll.setValue(0);
    harness.settle();
    const QPoint bottomZone(40, 600 - 3 * 17);
    drag(at(2, 10), {bottomZone});
    QElapsedTimer sinceScroll;
    sinceScroll.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroll.value() == 7 * 17; })) << scroll.value();

    // The view scrolls at most once every 100 ms of wall time; the second drag comes later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sinceScroll.hasExpired(100); }));
    scroll.setValue(scroll.maximum() - 30);
    drag(at(2, 10), {bottomZone});
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroll.value() == scroll.maximum(); }))
        << "up to the end: " << scroll.value();
}

}  // namespace
}  // namespace vantle
