/*
 * Sends mouse events to a terminal whose modes were set by escape sequences, and checks both the
 * returned flag and the exact report text. The tracking mode decides whether an event is reported,
 * the encoding mode how it is spelled. Events give cell positions counted from 0 at the top of the
 * scrollback, and reports give screen positions counted from 1.
 */
#include "vantle/terminal_mouse.h"

#include "support/test_terminal.h"
#include "vantle/terminal.h"

#include <gtest/gtest.h>

#include <string>

namespace vantle {
namespace {

using test_support::TestTerminal;
using Button = TerminalMouseButton;
using State = TerminalMouseButtonState;

// Builds the expected report from values that already carry their offsets: 32 for the button code
// and 33 for a position, so a left press at 0,0 is normal(32, 33, 33). Adding each value as a
// char32_t keeps a 0 as a real character in the string, which the out-of-range columns need.
std::u32string normal(int code, int x, int y) {
    return std::u32string(U"\033[M") + static_cast<char32_t>(code) + static_cast<char32_t>(x) +
           static_cast<char32_t>(y);
}

TEST(MouseReporting, ReportsWhatTheHostAskedFor) {
    struct MouseCase {
        const char* name;
        std::u32string modes;
        Button button;
        State state;
        CellOffset position;
        bool reported;
        std::u32string sent;
    };
    // The button codes are 0 for left, 2 for right, 64 and 65 for the wheel, and 3 for a release
    // in the forms that do not keep the button. The normal form ends at 255, so column 222 gives
    // 222 + 33 = 255 and column 300 gives 0. The utf form ends at 2047: column 300 gives 333, and
    // column 2015 would give 2048 and becomes 0.
    const MouseCase cases[] = {
        {"1000 press", U"\033[?1000h", Button::left, State::down, {0, 0}, true, normal(32, 33, 33)},
        {"1000 release", U"\033[?1000h", Button::left, State::up, {0, 0}, true, normal(35, 33, 33)},
        {"1000 right press",
         U"\033[?1000h",
         Button::right,
         State::down,
         {4, 2},
         true,
         normal(34, 37, 35)},
        {"1006 press",
         U"\033[?1000;1006h",
         Button::left,
         State::down,
         {0, 0},
         true,
         U"\033[<0;1;1M"},
        {"1006 release keeps the button",
         U"\033[?1000;1006h",
         Button::right,
         State::up,
         {0, 0},
         true,
         U"\033[<2;1;1m"},
        {"1015 press",
         U"\033[?1000;1015h",
         Button::left,
         State::down,
         {4, 2},
         true,
         U"\033[32;5;3M"},
        {"1015 release",
         U"\033[?1000;1015h",
         Button::left,
         State::up,
         {4, 2},
         true,
         U"\033[35;5;3M"},
        {"9 reports a right press",
         U"\033[?9h",
         Button::right,
         State::down,
         {0, 0},
         true,
         normal(34, 33, 33)},
        {"9 does not report a release", U"\033[?9h", Button::right, State::up, {0, 0}, false, U""},
        {"9 does not report the wheel",
         U"\033[?9h",
         Button::wheelUp,
         State::down,
         {0, 0},
         false,
         U""},
        {"1000 reports the wheel",
         U"\033[?1000h",
         Button::wheelDown,
         State::down,
         {0, 0},
         true,
         normal(97, 33, 33)},
        {"but not its release", U"\033[?1000h", Button::wheelDown, State::up, {0, 0}, false, U""},
        {"1002 as 1000",
         U"\033[?1002h",
         Button::wheelUp,
         State::down,
         {1, 1},
         true,
         normal(96, 34, 34)},
        {"1003 as 1000",
         U"\033[?1003h\033[?1006h",
         Button::left,
         State::up,
         {1, 1},
         true,
         U"\033[<0;2;2m"},
        {"column 222 is the last one of the normal form",
         U"\033[?1000h",
         Button::left,
         State::down,
         {222, 0},
         true,
         normal(32, 255, 33)},
        {"column 300 in the normal form",
         U"\033[?1000h",
         Button::left,
         State::down,
         {300, 0},
         true,
         normal(32, 0, 33)},
        {"column 300 in the utf form",
         U"\033[?1000;1005h",
         Button::left,
         State::down,
         {300, 0},
         true,
         normal(32, 333, 33)},
        {"column 2015 is beyond the utf form",
         U"\033[?1000;1005h",
         Button::left,
         State::down,
         {2015, 0},
         true,
         normal(32, 0, 33)},
        {"no reporting", U"", Button::left, State::down, {0, 0}, false, U""},
        {"reporting switched off",
         U"\033[?1000h\033[?1000l",
         Button::left,
         State::down,
         {0, 0},
         false,
         U""},
    };
    for (const auto& c : cases) {
        TestTerminal t(80, 24);
        t.write(c.modes);
        EXPECT_EQ(t.terminal.mouseInput(c.button, c.state, c.position), c.reported) << c.name;
        EXPECT_EQ(t.sent, c.sent) << c.name;
    }
}

TEST(MouseReporting, GivesTheScreenRowBesideScrollback) {
    TestTerminal t(80, 24);
    t.write(std::u32string(30, U'\n') + U"\033[?1000;1006h");
    ASSERT_EQ(t.terminal.buffer().scrollBack(), 7);
    EXPECT_TRUE(t.terminal.mouseInput(Button::left, State::down, {3, 7 + 5}));
    EXPECT_EQ(t.sent, U"\033[<0;4;6M");
    // The sent text accumulates, so it is emptied here to show that the rejected event adds
    // nothing.
    t.sent.clear();
    EXPECT_FALSE(t.terminal.mouseInput(Button::left, State::down, {3, 6}))
        << "a scrollback line above the screen";
    EXPECT_EQ(t.sent, U"");

    t.write(U"\033[?1049h");
    EXPECT_TRUE(t.terminal.mouseInput(Button::left, State::down, {0, 5}));
    EXPECT_EQ(t.sent, U"\033[<0;1;6M") << "the alternate buffer has no scrollback";
}

// No output is attached here. The result tells whether the mode asks for the event, not whether a
// report was delivered, so it is still true.
TEST(MouseReporting, ReportsWithoutAnOutputToo) {
    Terminal terminal;
    terminal.write(U"\033[?1000h");
    EXPECT_TRUE(terminal.mouseInput(Button::left, State::down, {0, 0}));
}

}  // namespace
}  // namespace vantle
