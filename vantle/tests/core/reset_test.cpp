// ESC c (a full reset, as "reset" sends it) and CSI ! p (a soft reset, as "tput init" and
// "reset" send it): the terminal goes back to how it started, the screen's history aside.

#include "support/terminal_state.h"
#include "support/test_terminal.h"

#include <gtest/gtest.h>

#include <string>

namespace vantle {
namespace {

using test_support::describeState;
using test_support::TestTerminal;

// Every mode a program can leave behind, a pen, a region, DEC graphics in G0 and G1 with
// G1 shifted in, no tab stops, a saved cursor away from home.
constexpr std::u32string_view kLeftBehind =
    U"\033[4h\033[20h\033[?6h\033[?7l\033[?25l\033=\033[?1002;1006;2004h"
    U"\033[1;4;38;5;200;44m\033(0\033)0\x0e\033[3g\033[2;3r\033[2;4H\0337\033[1;1H";

TEST(Reset, AFullResetStartsAgainButKeepsTheScrollback) {
    TestTerminal t(10, 4);
    t.write(U"one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix");
    const std::string before = t.screen({.scrollback = true});
    const std::string scrollback = before.substr(0, before.find(" 0 |"));
    ASSERT_EQ(scrollback, "-2 |one·······|\n-1 |two·······|\n");
    t.write(kLeftBehind).write(U"\033[?1049hon the alternate screen");

    t.write(U"\033c");
    const TestTerminal fresh(10, 4);
    EXPECT_EQ(describeState(t.terminal), describeState(fresh.terminal));
    EXPECT_EQ(t.screen({.scrollback = true}), scrollback +
                                                  " 0 |··········|\n 1 |··········|\n"
                                                  " 2 |··········|\n 3 |··········|\n"
                                                  "cursor 0,0\n")
        << "the screen is erased, not scrolled into the history";

    // Nothing written before the reset repeats, the alternate screen comes up empty, and
    // text scrolls as in a fresh terminal.
    t.write(U"\033[3b\tq\033[?1049hx\033[?1049l\r\n\n\nlast");
    EXPECT_EQ(t.screen(),
              "0 |········q·|\n1 |··········|\n2 |··········|\n3 |last······|\ncursor 4,3\n");
    EXPECT_TRUE(t.sent.empty());
}

TEST(Reset, ASoftResetReturnsModesPenAndRegionButKeepsTheScreen) {
    TestTerminal t(10, 4);
    t.write(U"ab\r\ncd").write(kLeftBehind).write(U"\033[3;6H");
    const std::string screen = t.screen();

    t.write(U"\033[!p");
    EXPECT_EQ(t.screen(), screen) << "the cells and the cursor stay";
    // What stays is what a fresh terminal shows after only those settings: new-line mode,
    // mouse and paste modes, tab stops.
    TestTerminal expected(10, 4);
    expected.write(U"ab\r\ncd\033[20h\033[?1002;1006;2004h\033[3g\033[3;6H");
    EXPECT_EQ(describeState(t.terminal), describeState(expected.terminal));

    // The saved cursor went home with a plain pen.
    t.write(U"\0338q");
    EXPECT_EQ(t.styledScreen(),
              "0 |qb········|\n1 |cd········|\n2 |··········|\n"
              "3 |··········|\ncursor 1,0\n");
}

}  // namespace
}  // namespace vantle
