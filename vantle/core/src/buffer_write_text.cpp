#include "vantle/buffer.h"

#include "vantle/unicode_width.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantle {
namespace {

constexpr bool isPrintableAscii(char32_t c) {
    return c >= 0x20 && c < 0x7F;
}

#if defined(__SSE2__)
// Between two cursor moves a program writes a few characters. Up to four printable ASCII
// characters are stored as four cells whatever their count, the cells past it written back
// with what they held: the count then costs no branch to guess. False, with nothing
// written, when the run holds anything else. The run has 1 to 4 characters, and the four
// cells lie in the store.
bool storeShortAsciiRun(uint32_t* cells, const CursorStyle& pen, std::u32string_view text) {
    const size_t count = text.size();
    bool ascii = true;
    for (size_t i = 0; i < 4; ++i) {
        ascii &= isPrintableAscii(text[std::min(i, count - 1)]);
    }
    if (!ascii) {
        return false;
    }
    const __m128i penWords =
        _mm_set_epi32(0, static_cast<int>(pen.flags), static_cast<int>(pen.background),
                      static_cast<int>(pen.foreground));
    for (size_t i = 0; i < 4; ++i) {
        __m128i* const cell = reinterpret_cast<__m128i*>(cells + i * kCellWords);
        const __m128i content =
            _mm_set_epi32(static_cast<int>(makeContent(text[std::min(i, count - 1)], 1)), 0, 0, 0);
        const __m128i fresh = _mm_or_si128(penWords, content);
        const __m128i keep = _mm_set1_epi32(i < count ? 0 : -1);
        _mm_storeu_si128(cell, _mm_or_si128(_mm_and_si128(keep, _mm_loadu_si128(cell)),
                                            _mm_andnot_si128(keep, fresh)));
    }
    return true;
}
#endif

}  // namespace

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
#if defined(__SSE2__)
                const int left = static_cast<int>(std::min<ptrdiff_t>(end - p, 5));
                if (left <= 4 && column + left <= limit && column + 4 <= line.capacity() &&
                    storeShortAsciiRun(&cells[column * kCellWords], pen,
                                       {p, static_cast<size_t>(left)})) {
                    column += left;
                    p = end;
                }
#endif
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
