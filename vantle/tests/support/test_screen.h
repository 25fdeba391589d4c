#pragma once
// A screen buffer with a terminal context of its own, for tests that drive a Buffer
// without a whole terminal.

#include "support/screen_dump.h"
#include "vantle/buffer.h"

#include <string>
#include <string_view>

namespace vantle::test_support {

struct TestScreen {
    TerminalContext terminal;
    Buffer buffer;

    TestScreen(int width, int height, int maxLines = 1000, bool alternate = false)
        : terminal(context(width, height)), buffer(terminal, maxLines, alternate) {}

    // Writes each character; "\n" is a line feed and "\r" a carriage return.
    void write(std::u32string_view text) {
        for (const char32_t c : text) {
            if (c == U'\n') {
                buffer.lineFeed();
            } else if (c == U'\r') {
                buffer.setCursorX(0);
            } else {
                buffer.writeChar(c);
            }
        }
    }

    // Resizes the way the terminal does: buffer first, then the stored size and margins.
    void resize(int width, int height) {
        buffer.resize(terminal.viewWidth, terminal.viewHeight, width, height);
        terminal.viewWidth = Buffer::clampViewWidth(width);
        terminal.viewHeight = buffer.clampViewHeight(height);
        buffer.resetVerticalMargins();
    }

    std::string dump(DumpOptions options = {}) const { return dumpScreen(buffer, options); }

private:
    static TerminalContext context(int width, int height) {
        TerminalContext terminal;
        terminal.viewWidth = width;
        terminal.viewHeight = height;
        return terminal;
    }
};

}  // namespace vantle::test_support
