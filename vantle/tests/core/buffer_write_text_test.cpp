/*
 * Compares the bulk text path of the buffer with the path that takes one character at a time. Two
 * equal screens are prepared in the same way, one receives the text in a single call and the other
 * in a loop, and their dumps must match. The expected result is thus the slower path itself, so a
 * change that alters both paths alike goes unnoticed here.
 */
#include "vantle/buffer.h"

#include "support/test_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace vantle {
namespace {

using test_support::TestScreen;

// Writing a text at once stores what writing it character by character stores.
TEST(BufferWriteText, StoresWhatWritingEachCharacterStores) {
    struct RunCase {
        const char* name;
        std::u32string before;  // written first, character by character
        int column;             // where the text starts
        std::u32string text;
        bool graphics;
    };
    // The screens have 8 columns and 3 rows. The 21 letters fill two rows and five cells of the
    // third, while 40 characters need five rows and scroll two of them out.
    const RunCase cases[] = {
        {"a run up to the last column waits to wrap", U"", 0, U"abcdefgh", false},
        {"a run wraps in its middle", U"", 0, U"abcdefghijklmnopqrstu", false},
        {"a run scrolls at the bottom", U"", 0, std::u32string(40, U'x'), false},
        {"a run from the pending wrap", U"abcdefgh", 8, U"xyz", false},
        {"a run starting on the right half of a wide character", U"\u4E2D\u6587", 1, U"xy", false},
        {"a run over the left half of a wide character", U"ab\u4E2D", 2, U"abc", false},
        {"a run over cells with combining marks", U"e\u0301a\u0308", 0, U"xyz", false},
        {"one character over text", U"abcdefgh", 3, U"q", false},
        {"a short run over text keeps the cells after it", U"abcdefgh", 2, U"xy", false},
        {"a short run up to the last column", U"abcdefgh", 5, U"xyz", false},
        {"a short run one past the last column", U"abcdefgh", 5, U"wxyz", false},
        {"a short run before a combining mark", U"e\u0301a\u0308bc", 0, U"x", false},
        {"a short run with a non-ASCII character", U"abcdefgh", 1, U"x\u00E9", false},
        {"four characters, the first wide", U"abcdefgh", 1, U"\u4E2Dxyz", false},
        {"four characters, the third DEL", U"abcdefgh", 1, U"xy\x7fz", false},
        {"four characters inside a row keep the cells after them", U"abcdefgh", 1, U"wxyz", false},
        {"wide characters and marks inside the text", U"", 0, U"ab\u4E2Dc\u0301d\uFF21e", false},
        {"DEC graphics inside a run", U"", 0, U"lqqk|x x|mqqj", true},
        {"controls and DEL inside the text", U"", 0,
         U"a\x7f"
         U"b\x01"
         U"c",
         false},
    };
    for (const auto& c : cases) {
        TestScreen whole(8, 3);
        TestScreen single(8, 3);
        for (TestScreen* screen : {&whole, &single}) {
            // A bold pen gives the written cells an attribute, so the dumps also differ if one
            // path stores text without its style.
            screen->terminal.pen.setBold();
            if (c.graphics) {
                // Puts the graphics set into slot 0 on both screens before anything is written.
                screen->buffer.charset().designate(0, U'0');
            }
            screen->write(c.before);
            // A start column of 8 is the pending wrap left by eight characters. Setting the cursor
            // there would replace that state, so it is left alone.
            if (c.column < 8) {
                screen->buffer.setCursorX(c.column);
            }
        }
        whole.buffer.writeText(c.text);
        for (const char32_t ch : c.text) {
            single.buffer.writeChar(ch);
        }
        // Scrollback is dumped too, since rows pushed out by the scrolling case would otherwise go
        // uncompared.
        EXPECT_EQ(whole.dump({.attributes = true, .scrollback = true}),
                  single.dump({.attributes = true, .scrollback = true}))
            << c.name;
    }
}

}  // namespace
}  // namespace vantle
