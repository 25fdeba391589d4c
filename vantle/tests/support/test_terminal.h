#pragma once
// A terminal for tests: a grid of its own size, everything it sends collected, and its
// current buffer drawn as a screen picture (screen_dump.h).

#include "support/screen_dump.h"
#include "vantle/terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vantle::test_support {

struct TestTerminal {
    Terminal terminal;
    std::u32string sent;

    TestTerminal(int cols, int rows, int maxLines = 1000) : terminal(maxLines) {
        terminal.resize(cols, rows, 0, 0);
        terminal.onSend = [this](const std::u32string& text) { sent += text; };
    }

    TestTerminal& write(std::u32string_view text) {
        terminal.write(text);
        return *this;
    }

    std::string screen(DumpOptions options = {}) const {
        return dumpScreen(terminal.buffer(), options);
    }
    std::string styledScreen() const { return screen({.attributes = true}); }
};

struct ScreenCase {
    const char* name;
    std::u32string input;
    std::string screen;
};

// Writes each case's input into a fresh terminal and compares the styled screen.
inline void expectScreens(const std::vector<ScreenCase>& cases, int cols, int rows) {
    for (const auto& c : cases) {
        TestTerminal t(cols, rows);
        t.write(c.input);
        EXPECT_EQ(t.styledScreen(), c.screen) << c.name;
    }
}

struct PenCase {
    const char* name;
    std::u32string input;
    CursorStyle pen;
};

// Writes each case's input into a fresh terminal and compares the pen it leaves.
inline void expectPens(const std::vector<PenCase>& cases) {
    for (const auto& c : cases) {
        TestTerminal t(10, 2);
        t.write(c.input);
        EXPECT_EQ(t.terminal.pen(), c.pen) << c.name;
    }
}

}  // namespace vantle::test_support
