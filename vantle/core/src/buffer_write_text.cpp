#include "vantle/buffer.h"

#include "vantle/unicode_width.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantle {
namespace {

// Cells first..last of the line were stored with new characters: the marks they carried
// belong to the characters they no longer hold.
void noteStored(BufferLine& line, int first, int last) {
    line.markChanged();
    if (line.hasCombiningMarks()) {
        line.dropMarks(first, last);
    }
}

#if defined(__SSE2__)
// Between two cursor moves a program writes a few characters. Up to four printable ASCII
// characters are stored with four stores whatever their count: store i writes character
// min(i, count - 1), so that past the count the last cell is written again with what it
// just got, and no cell beyond the run is touched. The count then costs no branch to
// guess. False, with nothing written, when the run holds anything else. The run has 1 to
// 4 characters. The four characters sit in one vector, checked and made contents there.
bool storeShortAsciiRun(uint32_t* cells, const CursorStyle& pen, std::u32string_view text) {
    // min(i, count - 1) for each count, from a table: the compiler makes a computed minimum
    // of a constant a branch on the count.
    static constexpr uint8_t kPlaces[4][4] = {
        {0, 0, 0, 0}, {0, 1, 1, 1}, {0, 1, 2, 2}, {0, 1, 2, 3}};
    const uint8_t* const places = kPlaces[text.size() - 1];
    const __m128i characters =
        _mm_set_epi32(static_cast<int>(text[places[3]]), static_cast<int>(text[places[2]]),
                      static_cast<int>(text[places[1]]), static_cast<int>(text[0]));
    // c - 0x20 < 0x5F unsigned, compared signed with the top bit flipped.
    const __m128i bias = _mm_set1_epi32(INT32_MIN);
    const __m128i printable =
        _mm_cmplt_epi32(_mm_xor_si128(_mm_sub_epi32(characters, _mm_set1_epi32(0x20)), bias),
                        _mm_set1_epi32(0x5F ^ INT32_MIN));
    if (_mm_movemask_ps(_mm_castsi128_ps(printable)) != 0xF) {
        return false;
    }
    // A printable ASCII code point is its own content but for the width.
    const __m128i contents =
        _mm_or_si128(characters, _mm_set1_epi32(static_cast<int>(makeContent(0, 1))));
    const __m128i penWords =
        _mm_set_epi32(0, static_cast<int>(pen.flags), static_cast<int>(pen.background),
                      static_cast<int>(pen.foreground));
    const __m128i contentWord = _mm_set_epi32(-1, 0, 0, 0);
    const auto store = [&](size_t i, __m128i content) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + places[i] * kCellWords),
                         _mm_or_si128(penWords, _mm_and_si128(content, contentWord)));
    };
    // Lane i of the contents to the content word of a cell.
    store(0, _mm_shuffle_epi32(contents, _MM_SHUFFLE(0, 0, 0, 0)));
    store(1, _mm_shuffle_epi32(contents, _MM_SHUFFLE(1, 1, 1, 1)));
    store(2, _mm_shuffle_epi32(contents, _MM_SHUFFLE(2, 2, 2, 2)));
    store(3, contents);
    return true;
}
#endif

}  // namespace

// A few characters after a cursor move, the most frequent write of a full-screen program,
// are checked and stored here with as little work as they allow: 1 to 4 printable ASCII
// characters in an ASCII set that fit before the limit that writeTextByRows keeps. The
// general way is a call of its own, so that its setup is not paid for them.
void Buffer::writeText(std::u32string_view text) {
#if defined(__SSE2__)
    const int column = _cursorColumn;
    const int count = static_cast<int>(text.size());
    const int limit = _terminal.autoWrapMode ? viewWidth() : viewWidth() - 1;
    if (text.size() - 1 < 4 && !_terminal.insertMode && _charset.isAscii() &&
        column + count <= limit) {
        BufferLine& line = currentLine();
        if (!line.isPlaceholder(column) &&
            storeShortAsciiRun(&line.cells()[column * kCellWords], _terminal.pen, text)) {
            noteStored(line, column, column + count);
            _cursorColumn = column + count;
            return;
        }
    }
#endif
    writeTextByRows(text);
}

// The bulk of host output is runs of characters that fit in the row the cursor is on:
// those are stored straight into the row's cells, one pass per row. Whatever needs more
// (a wrap, a character written into the right half of a wide one, a combining mark, insert
// mode, a code point that is no character) takes the way of writeChar.
void Buffer::writeTextByRows(std::u32string_view text) {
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
                noteStored(line, first, column);
                _cursorColumn = column;
                continue;
            }
        }
        writeChar(*p++);
    }
}

}  // namespace vantle
