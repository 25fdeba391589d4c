// Wheel input: the scrollback in the main buffer; in the alternate buffer, wheel reports
// for a host that takes the mouse, else cursor keys, one per line scrolled.
#include "view_support.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <string>

namespace vantle {
namespace {

using view_test::ViewHarness;

// Builds the expected bytes for a key or report that is sent once per scrolled line.
std::string times(int count, const std::string& text) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

class TerminalScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.show();
        // A notch is the platform's wheel scroll lines; the expectations count three.
        ASSERT_EQ(QApplication::wheelScrollLines(), 3);
    }

    // Wheel notches at a cell: negative turns towards the user, scrolling down.
    void notches(int count, QPoint cell = {10, 5}) {
        // Qt gives wheel angles in eighths of a degree, and an ordinary notch of 15 degrees is
        // 120.
        wheel(QPoint(), QPoint(0, 120 * count), cell);
    }
    void pixels(int distance, QPoint cell = {10, 5}) { wheel(QPoint(0, distance), QPoint(), cell); }

    void wheel(QPoint pixelDelta, QPoint angleDelta, QPoint cell) {
        // Aims at the middle of a cell of 8 by 17 pixels: cell (10, 5) becomes (84, 93). The event
        // goes to the viewport, and sendEvent() returns after it was handled, so tests can read
        // the result at once.
        const QPointF position(cell.x() * 8 + 4, cell.y() * 17 + 8);
        QWheelEvent event(position, harness.view->viewport()->mapToGlobal(position), pixelDelta,
                          angleDelta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(harness.view->viewport(), &event);
    }

    ViewHarness harness;
};

TEST_F(TerminalScrollTest, TheAlternateBufferTurnsNotchesIntoCursorKeys) {
    harness.write(U"\033[?1049h");
    // Drops whatever was sent so far, so the next takeSent() holds the wheel's output alone.
    harness.takeSent();
    notches(-3);
    // Three notches of three lines each make nine key presses.
    EXPECT_EQ(harness.takeSent(), times(9, "\033[B"));
    notches(3);
    EXPECT_EQ(harness.takeSent(), times(9, "\033[A"));
    harness.write(U"\033=");
    notches(-1);
    EXPECT_EQ(harness.takeSent(), times(3, "\033OB")) << "the keys follow the keypad mode";
}

TEST_F(TerminalScrollTest, TheAlternateBufferReportsTheWheelToAHostThatTakesTheMouse) {
    harness.write(U"\033[?1049h\033[?1000h\033[?1006h");
    harness.takeSent();
    notches(-3, {10, 5});
    // In these reports 65 is the wheel turned down and 64 turned up. Cells are counted from one,
    // so (10, 5) is written as 11;6.
    EXPECT_EQ(harness.takeSent(), times(9, "\033[<65;11;6M"));
    notches(1, {0, 0});
    EXPECT_EQ(harness.takeSent(), times(3, "\033[<64;1;1M"));
}

TEST_F(TerminalScrollTest, OnlyWholeLinesCount) {
    harness.write(U"\033[?1049h");
    harness.takeSent();
    // 60 pixels are 3.5 lines of 17.
    pixels(-60);
    EXPECT_EQ(harness.takeSent(), times(3, "\033[B"));
    pixels(60);
    EXPECT_EQ(harness.takeSent(), times(3, "\033[A"));
    pixels(-10);
    EXPECT_EQ(harness.takeSent(), "") << "less than a line";
    // The ten pixels before were kept: 10 + 10 = 20 is more than the 17 of a line, so one key goes
    // out now.
    pixels(-10);
    EXPECT_EQ(harness.takeSent(), "\033[B");
}

TEST_F(TerminalScrollTest, TheMainBufferScrollsItsScrollbackAndSendsNothing) {
    for (int line = 0; line < 100; ++line) {
        harness.write(U"\r\nscrollback");
    }
    harness.settle();
    QScrollBar& scroll = *harness.view->verticalScrollBar();
    const int bottom = scroll.value();
    ASSERT_EQ(bottom, scroll.maximum());
    harness.takeSent();
    notches(3);
    // Three notches up are nine lines, 153 pixels, and the same turn back ends exactly at the
    // bottom.
    EXPECT_EQ(scroll.value(), bottom - 9 * 17);
    EXPECT_EQ(harness.takeSent(), "");
    notches(-3);
    EXPECT_EQ(scroll.value(), bottom);
}

TEST_F(TerminalScrollTest, WheelAsKeysCanBeTurnedOff) {
    harness.view->setAltScreenWheelAsKeys(false);
    harness.write(U"\033[?1049h");
    harness.takeSent();
    // The host did not ask for the mouse either, so with the keys off nothing is left to send.
    notches(-3);
    EXPECT_EQ(harness.takeSent(), "");
}

}  // namespace
}  // namespace vantle
