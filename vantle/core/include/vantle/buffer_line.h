#pragma once
// One line of cells (the layout is in cell.h) with its length, its soft-wrap mark, the
// anchors on it and the combining marks of its cells.
//
// The store grows in steps (64, 128, 256 cells, then 32 more at a time), and cells at and
// beyond `length` stay in it: shrinking only lowers `length`, growing again within the
// capacity shows those cells unchanged (the alternate screen relies on that). Only growth
// past the capacity moves the cells into a larger, zeroed store.
//
// Combining marks (width-0 characters) take no cell: they ride on the cell of their base
// character in a small side table keyed by column, empty (and unallocated) on almost
// every line. They are cleared, moved and copied with their cell. getText() leaves them
// out, so that a position in it still maps to a column; appendCopyText() writes them
// after their base character.
//
// The change mark: every change of the cells, the length or the marks sets it (output,
// erasing, a line emptied for reuse, a resize), a new line starts with it set, and the
// reader who looks for changed lines clears it. Writes straight into cells() leave it as
// it is, so the highlight pass recolours the lines output touched since it last looked
// and its own colour writes do not bring those lines back to it.

#include "vantle/cell.h"
#include "vantle/cursor_style.h"
#include "vantle/indexed_item.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantle {

class CellAnchor;

class BufferLine : public IndexedItem {
public:
    // More marks on one cell are dropped: nothing a host sends grows a line without bound.
    static constexpr int kMaxCombiningMarks = 16;

    explicit BufferLine(int length);
    BufferLine(const BufferLine&) = delete;
    BufferLine& operator=(const BufferLine&) = delete;
    // Anchors still on the line are cut loose (their line() becomes none).
    ~BufferLine();

    int length() const { return _length; }
    int capacity() const { return _capacity; }
    // True when this line is the soft-wrapped continuation of the line above it.
    bool wrapped() const { return _wrapped; }
    void setWrapped(bool wrapped) { _wrapped = wrapped; }
    bool changed() const { return _changed; }
    void markChanged() { _changed = true; }
    void clearChanged() { _changed = false; }

    // The raw store, 4 x capacity() words. Writers of colour words (the highlight pass)
    // may change words 0 and 1 of cells below length() directly; other writers through it
    // set the change mark themselves.
    uint32_t* cells() { return _cells.get(); }
    const uint32_t* cells() const { return _cells.get(); }

    // Words of one cell; column in 0..capacity()-1.
    uint32_t foreground(int column) const { return word(column, kForegroundWord); }
    uint32_t background(int column) const { return word(column, kBackgroundWord); }
    uint32_t flags(int column) const { return word(column, kFlagsWord); }
    uint32_t content(int column) const { return word(column, kContentWord); }
    char32_t codePoint(int column) const { return contentCodePoint(content(column)); }
    int width(int column) const { return contentWidth(content(column)); }
    // The right half of a wide character: no content, and a width-2 cell to its left. A
    // line that never held a wide character has none, and its cells need not be read: a
    // write at a random row then costs no load of the cell it overwrites.
    bool isPlaceholder(int column) const {
        return _mayHoldWide && column > 0 && content(column) == 0 && width(column - 1) == 2;
    }
    // Whoever stores a width-2 content through cells() says so here.
    void noteWideCharacter() { _mayHoldWide = true; }

    // Writes the pen and `content` into a cell below length() and drops the cell's marks.
    void setCell(int column, const CursorStyle& pen, uint32_t content) {
        uint32_t* cell = &_cells[column * kCellWords];
        cell[kForegroundWord] = pen.foreground;
        cell[kBackgroundWord] = pen.background;
        cell[kFlagsWord] = pen.flags;
        cell[kContentWord] = content;
        _mayHoldWide |= contentWidth(content) == 2;
        _changed = true;
        if (!_marks.empty()) {
            dropMarks(column, column + 1);
        }
    }
    // Sets all four words of a cell to 0 and drops its marks.
    void clearCell(int column);

    // Sets length (growing the store when needed) and pulls anchors beyond it back to it.
    void resize(int newLength);
    // Makes this the line a new BufferLine(length) would be, reusing the store: every cell
    // empty, no marks, no wrap mark, its anchors cut loose.
    void reset(int length);
    // Zeroes every stored cell at and beyond length() and drops their marks, so that a
    // later growth shows empty cells rather than text from before.
    void clearBeyondLength();

    // Columns up to and including the last character among the first `limit` stored
    // cells: a wide character in the last scanned cell counts whole (limit + 1).
    int getTrimmedLength(int limit) const;
    // Resizes to dstStart + count and copies `count` cells of `src` from srcStart (with
    // their marks) to dstStart. Anchors are not touched.
    void copyFrom(const BufferLine& src, int srcStart, int dstStart, int count);
    // Copies one cell into `into`; a column outside the store gives the empty cell.
    void getCellData(int column, CellData& into) const;

    // The editing operations keep wide characters whole: a wide character whose other
    // half is erased, shifted off or overwritten is blanked (pen words, content 0).
    // Arguments are clamped to the line.
    void eraseRange(int start, int end, const CursorStyle& pen);
    // Blank cells inserted at `start`; cells pushed past length are lost. Anchors from
    // `start` on move right, and those pushed to or past length are cut loose.
    void insertCells(int start, int count, const CursorStyle& pen);
    // Cells removed at `start`, the rest shifts left, blanks come in at the end. Anchors
    // on removed cells are cut loose, those beyond move left.
    void removeCells(int start, int count, const CursorStyle& pen);

    // One code point per cell that holds a character, in column order, for the columns
    // start .. end-1 (clamped to the line); a wide character whose right half lies at or
    // beyond `end` is left out. Combining marks are left out.
    std::u32string getText(int start = 0, int end = INT_MAX) const;
    // Appends the text of columns start .. end-1 as it is copied: each empty cell before
    // the last character becomes a space (a tab between words copies as blanks), trailing
    // empty cells are left out, combining marks follow their base character.
    void appendCopyText(std::u32string& out, int start, int end) const;

    // A new anchor at column x (clamped to 0..length), last in anchors().
    std::unique_ptr<CellAnchor> createAnchor(int x);
    const std::vector<CellAnchor*>& anchors() const { return _anchors; }

    // The combining marks on a cell, in the order they came.
    std::u32string_view combiningMarks(int column) const;
    // Adds a mark to a cell that holds a character; false when the cell has no character
    // or its marks are full.
    bool addCombiningMark(int column, char32_t mark);
    bool hasCombiningMarks() const { return !_marks.empty(); }
    // Drops the marks of the columns first .. last-1.
    void dropMarks(int first, int last);

    // The same as getText(), as UTF-8.
    std::string toString() const;

private:
    friend class CellAnchor;

    struct CellMarks {
        int column;
        std::u32string marks;
    };

    uint32_t word(int column, int index) const { return _cells[column * kCellWords + index]; }
    // Writes the pen and content 0 into the columns first .. last-1.
    void blankCells(int first, int last, const CursorStyle& pen);
    void blankWideLeftOf(int column, const CursorStyle& pen);
    // Adds delta to the column of every mark in first .. last-1.
    void shiftMarks(int first, int last, int delta);
    void removeAnchor(CellAnchor* anchor);

    std::unique_ptr<uint32_t[]> _cells;
    int _capacity = 0;
    int _length = 0;
    bool _wrapped = false;
    bool _changed = true;
    // Set by any store of a width-2 content (kept until reset, however the cells move).
    bool _mayHoldWide = false;
    std::vector<CellAnchor*> _anchors;
    std::vector<CellMarks> _marks;  // sorted by column
};

}  // namespace vantle
