#pragma once
// One screen of a terminal with its scrollback: the lines (scrollback first, the screen
// always the last viewHeight lines), the cursor, the scroll region, the saved cursor and
// the character sets. A terminal owns two: the main buffer, whose scrollback grows and
// whose lines rewrap when the width changes, and the alternate buffer, which never grows
// by itself and keeps the cells its lines are cut to.
//
// Coordinates: the cursor and the margins use screen rows (0 = top of the screen);
// anchors, ranges and CellOffset use absolute line indexes (0 = the oldest line kept).
//
// Every position and count is clamped instead of failing, with any int (INT_MIN and
// INT_MAX included) and without overflow: nothing a host sends grows a buffer beyond its
// width, its height and maxLines.

#include "vantle/buffer_line.h"
#include "vantle/buffer_range.h"
#include "vantle/cell_anchor.h"
#include "vantle/charset.h"
#include "vantle/indexed_line_ring.h"
#include "vantle/terminal_context.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vantle {

class Buffer {
public:
    // The code points that end a word; 0 is an empty cell (the right half of a wide
    // character belongs to its character and ends nothing).
    static constexpr std::array<char32_t, 10> defaultWordSeparators = {
        0, U' ', U'.', U':', U'-', U'\\', U'"', U'*', U'+', U'/'};

    // A ring of maxLines lines (at least 1) holding viewHeight empty lines; cursor at the
    // top left, margins on the whole screen.
    Buffer(TerminalContext& terminal, int maxLines, bool alternate);
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // The grid sizes a terminal may give its buffers.
    static int clampViewWidth(int width);
    int clampViewHeight(int height) const;

    TerminalContext& terminal() const { return _terminal; }
    int maxLines() const { return _lines.maxLength(); }
    bool alternate() const { return _alternate; }
    IndexedLineRing& lines() { return _lines; }
    const IndexedLineRing& lines() const { return _lines; }

    int viewWidth() const { return _terminal.viewWidth; }
    int viewHeight() const { return _terminal.viewHeight; }
    // Lines held, scrollback and screen.
    int height() const { return _lines.length(); }
    // Output changes screen lines only, and marks each line it changes (buffer_line.h).
    // A resize and a clear change every line at once; they are counted here, so that a
    // reader who follows the changed lines near the screen knows to look at all of them.
    int64_t wholeChanges() const { return _wholeChanges; }
    // The cells that written characters have set over the buffer's life: the work output
    // makes, which no sequence may push beyond the visible grid.
    int64_t cellsWritten() const { return _cellsWritten; }
    int scrollBack() const { return height() - viewHeight(); }

    // The stored cursor column, 0..viewWidth: viewWidth is the pending-wrap position
    // reached by writing into the last column. Writes, erases and relative moves use it.
    int cursorColumn() const { return _cursorColumn; }
    // The cursor column clamped to the grid: what reports, tabs and the painter use.
    int cursorX() const { return std::min(_cursorColumn, viewWidth() - 1); }
    int cursorY() const { return _cursorY; }
    int absoluteCursorY() const { return scrollBack() + _cursorY; }
    BufferLine& currentLine() { return _lines[absoluteCursorY()]; }
    const BufferLine& currentLine() const { return _lines[absoluteCursorY()]; }

    int marginTop() const { return _marginTop; }
    int marginBottom() const { return _marginBottom; }
    int absoluteMarginTop() const { return scrollBack() + _marginTop; }
    int absoluteMarginBottom() const { return scrollBack() + _marginBottom; }
    bool isInVerticalMargin() const { return _cursorY >= _marginTop && _cursorY <= _marginBottom; }

    int savedCursorX() const { return _savedCursorX; }
    int savedCursorY() const { return _savedCursorY; }
    const CursorStyle& savedStyle() const { return _savedStyle; }
    Charset& charset() { return _charset; }
    const Charset& charset() const { return _charset; }

    // Cursor movement. setCursor honours origin mode (rows relative to the region, not
    // below its bottom); the others work on screen rows.
    void setCursor(int x, int y);
    void setCursorX(int x);
    void setCursorY(int y);
    void moveCursorX(int n);
    void moveCursorY(int n);
    // Both at once; an axis moved by 0 is left as it is, so a pending wrap stays pending.
    void moveCursor(int dx, int dy);
    // One column right, up to the pending-wrap position.
    void cursorGoForward();

    // Writes one character with the pen at the cursor, after the character-set
    // translation. A character written past the last column wraps to the next row, and so
    // does a wide character that would not fit in the row any more; with auto-wrap off it
    // replaces the last column instead, and the cursor stays there. In insert mode the
    // rest of the row first moves right to make room. A width-0 character (combining
    // mark, variation selector, joiner) rides on the character before the cursor and does
    // not move it; control characters are dropped.
    void writeChar(char32_t codePoint);
    // The same as writeChar for each character; runs of printable ASCII within a row, the
    // bulk of host output, are stored in one pass.
    void writeText(std::u32string_view text);
    // index, then column 0 in new-line mode.
    void lineFeed();
    // Cursor one row down; at the bottom of the region the region scrolls up (in the main
    // buffer with the region at the top, the screen's top row goes into the scrollback).
    void index();
    // Cursor one row up; at the top of the region the region scrolls down.
    void reverseIndex();
    // Scroll the region by n rows; lines leaving it are dropped, new ones are empty. A
    // region scroll never adds to the scrollback.
    void scrollUp(int n);
    void scrollDown(int n);
    // Both clamped to the screen; a top below the bottom leaves a one-row region.
    void setVerticalMargins(int top, int bottom);
    void resetVerticalMargins();
    // Column, row, pen and character sets; restoring limits the position to the grid.
    void saveCursor();
    void restoreCursor();
    // Drops every line, scrollback included, and makes an empty screen; the cursor, the
    // margins and the saved state stay.
    void clear();
    // Drops the scrollback: only the screen remains.
    void clearScrollback();
    // Margins on the whole screen, plain character sets, and a saved cursor at home with the
    // plain pen: the state a reset returns to. The lines and the cursor stay.
    void resetState();

    // Erasing blanks cells with the pen (its colours and flags stay in the cells); erasing
    // a row also clears its soft-wrap mark. None of these moves the cursor or touches the
    // scrollback.
    void eraseDisplay();
    void eraseDisplayFromCursor();
    void eraseDisplayToCursor();
    void eraseLine();
    void eraseLineFromCursor();
    // Through the cursor column.
    void eraseLineToCursor();
    void eraseChars(int n);
    void insertBlankChars(int n);
    void deleteChars(int n);
    // Inside the region only (outside it nothing happens): lines from the cursor row
    // down move by n within the region, the cursor goes to column 0.
    void insertLines(int n);
    void deleteLines(int n);

    // How a width change treats the main buffer's lines: rewrapped to the new width, or
    // cut (and shown again when the width comes back), as the alternate buffer's always are.
    enum class WidthChange { rewrap, cut };

    // Called by the terminal with the old and the new grid before it stores the new one.
    // A height change adds or drops rows at the bottom or moves rows between the screen
    // and the scrollback; a width change cuts the alternate buffer's lines and rewraps the
    // main buffer's, or cuts them too when asked. The cursor keeps its row and column,
    // clamped to the new grid; through a rewrap it stays on its character.
    void resize(int oldWidth, int oldHeight, int newWidth, int newHeight,
                WidthChange widthChange = WidthChange::rewrap);

    // The text of a range as it is copied: lines joined by "\n" except after a soft wrap,
    // interior empty cells as blanks, trailing ones left out, wide characters whole,
    // combining marks after their character. Lines outside the buffer are skipped. Without
    // a range: the whole buffer.
    std::u32string getText() const;
    std::u32string getText(const BufferRangeLine& range) const;
    // An anchor on the line at absolute index y (std::out_of_range("index") outside).
    std::unique_ptr<CellAnchor> createAnchor(int x, int y);
    std::unique_ptr<CellAnchor> createAnchorFromOffset(CellOffset offset);
    // The word around a cell (a double-click), or none on a separator with no word
    // before it or outside the buffer.
    std::optional<BufferRangeLine> getWordBoundary(CellOffset offset) const;

    // One row per line, oldest first: "<index>: |<text>|", " (⏎)" for a soft-wrapped
    // line, then a newline; the index is padded to the digits of height().
    std::string toString() const;

private:
    std::unique_ptr<BufferLine> _newEmptyLine(int width) const;
    std::unique_ptr<BufferLine> _newEmptyLine() const { return _newEmptyLine(viewWidth()); }
    // An empty line for the bottom of the main buffer: the oldest one, emptied, once the
    // buffer holds maxLines (it would be dropped anyway), so that scrolling allocates
    // nothing.
    std::unique_ptr<BufferLine> _nextLine();
    // Moves the lines of the screen rows top..bottom up (or down) by count rows inside that
    // span; the lines pushed out are dropped, the rows left behind get empty lines.
    void scrollRows(int top, int bottom, int count, bool up);
    // writeText's way for what its own short way does not take.
    void writeTextByRows(std::u32string_view text);
    void wrapToNextRow();
    void attachCombiningMark(char32_t mark);
    void eraseRow(int row);

    TerminalContext& _terminal;
    bool _alternate = false;
    int _cursorColumn = 0;
    int _cursorY = 0;
    int _marginTop = 0;
    int _marginBottom = 0;
    int _savedCursorX = 0;
    int _savedCursorY = 0;
    CursorStyle _savedStyle;
    Charset _charset;
    IndexedLineRing _lines;
    int64_t _wholeChanges = 0;
    int64_t _cellsWritten = 0;
};

}  // namespace vantle
