/*
 * Builds the escape sequences sent for pastes, cursor reports and size reports, the numeric ones
 * through numericSequence, which writes decimal numbers with ";" between them.
 */
#include "vantle/escape_emitter.h"

namespace vantle {

std::u32string numericSequence(std::u32string_view introducer, std::initializer_list<int> numbers,
                               char32_t final) {
    std::u32string out(introducer);
    bool first = true;
    for (const int number : numbers) {
        if (!first) {
            out.push_back(U';');
        }
        first = false;
        for (const char digit : std::to_string(number)) {
            out.push_back(static_cast<char32_t>(digit));
        }
    }
    out.push_back(final);
    return out;
}

std::u32string EscapeEmitter::bracketedPaste(std::u32string_view text) {
    std::u32string out = U"\033[200~";
    out.append(text);
    out.append(U"\033[201~");
    return out;
}

std::u32string EscapeEmitter::cursorPosition(int x, int y) {
    // The row goes first: x = 4, y = 2 gives ESC [ 2 ; 4 R.
    return numericSequence(U"\033[", {y, x}, U'R');
}

std::u32string EscapeEmitter::size(int rows, int cols) {
    // The introducer already carries the 8 and its ";", so 24 rows and 80 columns give ESC [ 8 ;
    // 24 ; 80 t.
    return numericSequence(U"\033[8;", {rows, cols}, U't');
}

}  // namespace vantle
