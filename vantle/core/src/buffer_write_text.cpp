#include "vantle/buffer.h"

namespace vantle {

void Buffer::writeText(std::u32string_view text) {
    if (_terminal.insertMode) {
        for (const char32_t c : text) {
            writeChar(c);
        }
        return;
    }
    // Without auto-wrap the last column is left to writeChar, which keeps the cursor on it.
    const int columns = _terminal.autoWrapMode ? viewWidth() : viewWidth() - 1;
    const CursorStyle& pen = _terminal.pen;
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = at;
        // A run starts on a cell of its own (not the right half of a wide character) before
        // the pending wrap; every cell after that is one the run itself left narrow.
        if (_cursorColumn < columns && !currentLine().isPlaceholder(_cursorColumn)) {
            BufferLine& line = currentLine();
            while (at < text.size() && _cursorColumn < columns && text[at] >= 0x20 &&
                   text[at] < 0x7F) {
                // DEC Special Graphics turns some of them into other characters: those take
                // the way of writeChar.
                const char32_t shown = _charset.translate(text[at]);
                if (shown >= 0x7F) {
                    break;
                }
                line.setCell(_cursorColumn++, pen, makeContent(shown, 1));
                ++at;
            }
        }
        if (at == start) {
            writeChar(text[at++]);
        }
    }
}

}  // namespace vantle
