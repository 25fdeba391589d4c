#pragma once
// Readable pictures of lines and screens for tests, so that an expected screen is written
// by hand as text and a failure shows both pictures.
//
// A row is drawn between bars, one glyph per cell: a character (with its combining marks)
// as itself, a wide character once for its two cells, an empty cell (content 0) as "·".
// A soft-wrapped row ends with " ⏎". With attributes, a row whose cells carry any colour
// or flag is followed by a row of style letters (blank for the default style) and the
// letters are explained at the end:
//
//   0 |hi·there··|
//     |aa    bbbb|
//   1 |··········|
//   cursor 2,0
//   a: fg=named:1 bold
//   b: bg=palette:4
//
// Screen rows are numbered from 0; with the scrollback shown its lines come first,
// numbered -1 (the newest) down to -scrollBack. The cursor is the stored column (the
// width itself while a wrap is pending) and the screen row.

#include "vantle/buffer.h"
#include "vantle/buffer_line.h"

#include <memory>
#include <string>
#include <string_view>

namespace vantle::test_support {

struct DumpOptions {
    bool attributes = false;
    bool scrollback = false;
};

std::string dumpScreen(const Buffer& buffer, DumpOptions options = {});

// "|...|" over the line's length, then " ⏎" when the line is marked wrapped.
std::string dumpLine(const BufferLine& line);

// A line of `length` columns holding `text` from column 0 the way a host would write it:
// a wide character takes two cells, "·" leaves an empty cell, the default pen throughout.
std::unique_ptr<BufferLine> lineFromText(std::u32string_view text, int length);

}  // namespace vantle::test_support
