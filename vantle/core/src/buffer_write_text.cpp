#include "vantle/buffer.h"

#include "vantle/unicode_width.h"

#include <cstring>

namespace vantle {

// The bulk of host output is runs of characters that fit in the row the cursor is on:
// those are stored straight into the row's cells, one pass per row. Whatever needs more
// (a wrap, a character written into the right half of a wide one, a combining mark, insert
// mode, a code point that is no character) takes the way of writeChar.
void Buffer::writeText(std::u32string_view text) {
    if (_terminal.insertMode) {
        for (const char32_t c : text) {
            writeChar(c);
        }
        return;
    }
    const int columns = viewWidth();
    // Without auto-wrap the last column is left to writeChar, which keeps the cursor on it.
    const int limit = _terminal.autoWrapMode ? columns : columns - 1;
    const CursorStyle pen = _terminal.pen;
    const char32_t* p = text.data();
    const char32_t* const end = p + text.size();
    while (p < end) {
        BufferLine& line = currentLine();
        if (_cursorColumn < limit && !line.isPlaceholder(_cursorColumn)) {
            uint32_t* const cells = line.cells();
            const int first = _cursorColumn;
            int column = first;
            // Printable ASCII in an ASCII set: no translation, no width to look up.
            if (_charset.isAscii()) {
                while (p < end && column < limit && *p >= 0x20 && *p < 0x7F) {
                    const uint32_t cell[kCellWords] = {pen.foreground, pen.background, pen.flags,
                                                       makeContent(*p, 1)};
                    std::memcpy(&cells[column * kCellWords], cell, sizeof cell);
                    ++column;
                    ++p;
                }
            }
            while (p < end) {
                const char32_t c = _charset.translate(*p);
                const int width = c <= 0x10FFFF ? unicodeWidth11.wcwidth(static_cast<int>(c)) : 0;
                if (width == 0 || column + width > limit) {
                    break;
                }
                const uint32_t cell[kCellWords] = {pen.foreground, pen.background, pen.flags,
                                                   makeContent(c, width)};
                std::memcpy(&cells[column * kCellWords], cell, sizeof cell);
                if (width == 2) {
                    const uint32_t right[kCellWords] = {pen.foreground, pen.background, pen.flags,
                                                        0};
                    std::memcpy(&cells[(column + 1) * kCellWords], right, sizeof right);
                    line.noteWideCharacter();
                }
                column += width;
                ++p;
            }
            if (column != first) {
                line.markChanged();
                if (line.hasCombiningMarks()) {
                    line.dropMarks(first, column);
                }
                _cursorColumn = column;
                continue;
            }
        }
        writeChar(*p++);
    }
}

}  // namespace vantle
