/*
 * Joins what the terminal and its current buffer report into labelled lines, so that two states
 * can be compared as plain strings. Cursor, margins, character set and saved cursor come from the
 * buffer shown; what the other buffer holds does not appear.
 */
#include "support/terminal_state.h"

#include "vantle/utf8.h"

namespace vantle::test_support {
namespace {

std::string yesNo(bool value) {
    return value ? "on" : "off";
}

// Prints the raw words in decimal, so any difference in colour kind, colour value or flags shows.
std::string penText(const CursorStyle& pen) {
    return std::to_string(pen.foreground) + "/" + std::to_string(pen.background) + "/" +
           std::to_string(pen.flags);
}

}  // namespace

std::string describeState(const Terminal& terminal) {
    const Buffer& buffer = terminal.buffer();
    std::string tabs;
    // One mark per column: a stop at column 8 is the ninth character.
    for (int column = 0; column < terminal.viewWidth(); ++column) {
        tabs += terminal.tabStops().hasStop(column) ? "|" : ".";
    }
    // The character set is shown by its effect on q, which DEC line drawing turns into a
    // horizontal line, so a changed set shows even when the active number is the same.
    return std::string("buffer ") + (terminal.isUsingAltBuffer() ? "alternate" : "main") +
           "\ncursor " + std::to_string(buffer.cursorColumn()) + "," +
           std::to_string(buffer.cursorY()) + " visible " + yesNo(terminal.cursorVisibleMode()) +
           "\npen " + penText(terminal.pen()) + "\nmargins " + std::to_string(buffer.marginTop()) +
           ".." + std::to_string(buffer.marginBottom()) + "\ncharset G" +
           std::to_string(buffer.charset().active()) + " shows q as " +
           toUtf8(std::u32string(1, buffer.charset().translate(U'q'))) + "\nsaved cursor " +
           std::to_string(buffer.savedCursorX()) + "," + std::to_string(buffer.savedCursorY()) +
           " pen " + penText(buffer.savedStyle()) + "\ninsert " + yesNo(terminal.insertMode()) +
           " origin " + yesNo(terminal.originMode()) + " auto-wrap " +
           yesNo(terminal.autoWrapMode()) + " new-line " + yesNo(terminal.lineFeedMode()) +
           " keypad " + yesNo(terminal.appKeypadMode()) + " bracketed paste " +
           yesNo(terminal.bracketedPasteMode()) + "\nmouse " +
           std::to_string(static_cast<int>(terminal.mouseMode())) + " report " +
           std::to_string(static_cast<int>(terminal.mouseReportMode())) + "\ntabs " + tabs + "\n";
}

}  // namespace vantle::test_support
