/*
 * Stores one row as a flat array of kCellWords words per column and edits it in place. The array
 * can be larger than _length, and cells past the length keep their content until something clears
 * them. Combining marks sit apart in _marks, sorted by column, so an edit that moves or blanks
 * cells has to do the same to the marks. Anchors are held as raw pointers; edits move them along
 * with their text or detach them.
 */
#include "vantle/buffer_line.h"

#include "vantle/cell_anchor.h"
#include "vantle/utf8.h"

#include <algorithm>
#include <cstring>

namespace vantle {
namespace {

// Above 256 the capacity grows in steps of 32, so a slightly longer line often fits without
// reallocating: 300 gives 256 + 75 / 32 * 32 = 320.
int calcCapacity(int length) {
    if (length <= 64) {
        return 64;
    }
    if (length <= 128) {
        return 128;
    }
    if (length <= 256) {
        return 256;
    }
    return 256 + (length - 256 + 31) / 32 * 32;
}

}  // namespace

BufferLine::BufferLine(int length)
    : _cells(std::make_unique<uint32_t[]>(static_cast<size_t>(calcCapacity(length)) * kCellWords)),
      _capacity(calcCapacity(length)),
      _length(std::max(length, 0)) {}

// Anchors can outlive the line; clearing their pointer keeps a later dispose from reaching freed
// memory.
BufferLine::~BufferLine() {
    for (CellAnchor* anchor : _anchors) {
        anchor->_line = nullptr;
    }
}

void BufferLine::clearCell(int column) {
    setCell(column, CursorStyle{}, 0);
}

// Does not check its bounds, so callers clamp first. The cells become empty but keep the pen's
// colours.
void BufferLine::blankCells(int first, int last, const CursorStyle& pen) {
    for (int column = first; column < last; ++column) {
        uint32_t* cell = &_cells[column * kCellWords];
        cell[kForegroundWord] = pen.foreground;
        cell[kBackgroundWord] = pen.background;
        cell[kFlagsWord] = pen.flags;
        cell[kContentWord] = 0;
    }
    if (!_marks.empty()) {
        dropMarks(first, last);
    }
    _changed = true;
}

// An edit that starts on the right half of a wide character must not leave the left half standing
// alone: with one in columns 4 and 5, an edit from 5 blanks 4 as well.
void BufferLine::blankWideLeftOf(int column, const CursorStyle& pen) {
    if (column > 0 && column - 1 < _capacity && width(column - 1) == 2) {
        blankCells(column - 1, column, pen);
    }
}

// Shrinking only lowers _length. The cut cells keep their content, and growing again brings them
// back unless they were cleared in between.
void BufferLine::resize(int newLength) {
    newLength = std::max(newLength, 0);
    if (newLength > _capacity) {
        const int capacity = calcCapacity(newLength);
        auto cells = std::make_unique<uint32_t[]>(static_cast<size_t>(capacity) * kCellWords);
        std::memcpy(cells.get(), _cells.get(), sizeof(uint32_t) * _capacity * kCellWords);
        _cells = std::move(cells);
        _capacity = capacity;
    }
    _length = newLength;
    _changed = true;
    for (CellAnchor* anchor : _anchors) {
        anchor->_x = std::min(anchor->_x, newLength);
    }
}

void BufferLine::reset(int length) {
    for (CellAnchor* anchor : _anchors) {
        anchor->_line = nullptr;
    }
    _anchors.clear();
    _marks.clear();
    _wrapped = false;
    _mayHoldWide = false;
    _changed = true;
    length = std::max(length, 0);
    if (length > _capacity) {
        _capacity = calcCapacity(length);
        _cells = std::make_unique<uint32_t[]>(static_cast<size_t>(_capacity) * kCellWords);
    } else {
        // A new array comes zeroed from make_unique; a reused one is wiped over its whole
        // capacity, hidden cells included.
        std::memset(_cells.get(), 0, sizeof(uint32_t) * _capacity * kCellWords);
    }
    _length = length;
}

void BufferLine::clearBeyondLength() {
    std::memset(&_cells[_length * kCellWords], 0,
                sizeof(uint32_t) * (_capacity - _length) * kCellWords);
    dropMarks(_length, _capacity);
    _changed = true;
}

// The limit is held to the capacity, not to _length, so cells hidden by a shrink count too. A wide
// character in column 4 gives 6, even with a limit of 5.
int BufferLine::getTrimmedLength(int limit) const {
    for (int column = std::min(limit, _capacity) - 1; column >= 0; --column) {
        if (codePoint(column) != 0) {
            return column + width(column);
        }
    }
    return 0;
}

// Afterwards the line ends at dstStart + count, even if it was longer before. The source may be
// this same line: its marks are collected before dropMarks can delete them, and memmove copes with
// the overlap.
void BufferLine::copyFrom(const BufferLine& src, int srcStart, int dstStart, int count) {
    srcStart = std::clamp(srcStart, 0, src._capacity);
    dstStart = std::max(dstStart, 0);
    count = std::clamp(count, 0, src._capacity - srcStart);
    std::vector<CellMarks> marks;
    for (const auto& entry : src._marks) {
        if (entry.column >= srcStart && entry.column < srcStart + count) {
            marks.push_back({entry.column - srcStart + dstStart, entry.marks});
        }
    }
    resize(dstStart + count);
    std::memmove(&_cells[dstStart * kCellWords], &src._cells[srcStart * kCellWords],
                 sizeof(uint32_t) * count * kCellWords);
    _mayHoldWide |= src._mayHoldWide;
    _changed = true;
    dropMarks(dstStart, dstStart + count);
    if (!marks.empty()) {
        // The target columns were just emptied of marks, so inserting the block at one place keeps
        // _marks sorted.
        const auto at = std::lower_bound(
            _marks.begin(), _marks.end(), dstStart,
            [](const CellMarks& entry, int column) { return entry.column < column; });
        _marks.insert(at, marks.begin(), marks.end());
    }
}

void BufferLine::getCellData(int column, CellData& into) const {
    if (column < 0 || column >= _capacity) {
        into = CellData::empty();
        return;
    }
    const uint32_t* cell = &_cells[column * kCellWords];
    into.foreground = cell[kForegroundWord];
    into.background = cell[kBackgroundWord];
    into.flags = cell[kFlagsWord];
    into.content = cell[kContentWord];
}

void BufferLine::eraseRange(int start, int end, const CursorStyle& pen) {
    start = std::clamp(start, 0, _length);
    end = std::clamp(end, start, _length);
    blankWideLeftOf(start, pen);
    blankCells(start, end, pen);
}

// Cells pushed past _length are lost. With length 10, start 3 and count 2, columns 3 to 7 move to
// 5 to 9, and the old 8 and 9 are gone.
void BufferLine::insertCells(int start, int count, const CursorStyle& pen) {
    start = std::clamp(start, 0, _length);
    count = std::clamp(count, 0, _length - start);
    blankWideLeftOf(start, pen);
    if (start + count < _length) {
        // The marks of the lost cells go first; after the shift, marks that must survive stand in
        // those columns.
        dropMarks(_length - count, _length);
        shiftMarks(start, _length - count, count);
        std::memmove(&_cells[(start + count) * kCellWords], &_cells[start * kCellWords],
                     sizeof(uint32_t) * (_length - count - start) * kCellWords);
    }
    blankCells(start, start + count, pen);
    // A wide character pushed into the last column has lost its right half.
    if (_length > 0 && width(_length - 1) == 2) {
        blankCells(_length - 1, _length, pen);
    }
    // Compacting in place visits every anchor once, also past the ones cut loose.
    size_t kept = 0;
    for (CellAnchor* anchor : _anchors) {
        if (anchor->_x >= start) {
            anchor->_x += count;
            if (anchor->_x >= _length) {
                anchor->_line = nullptr;
                continue;
            }
        }
        _anchors[kept++] = anchor;
    }
    _anchors.resize(kept);
}

// Closes the gap from the right and blanks the end: with length 10, start 3 and count 2, columns 5
// to 9 move to 3 to 7, then 8 and 9 are blanked. Anchors inside the removed cells are detached,
// and those after them move left by count.
void BufferLine::removeCells(int start, int count, const CursorStyle& pen) {
    start = std::clamp(start, 0, _length);
    count = std::clamp(count, 0, _length - start);
    dropMarks(start, start + count);
    if (start + count < _length) {
        shiftMarks(start + count, _length, -count);
        std::memmove(&_cells[start * kCellWords], &_cells[(start + count) * kCellWords],
                     sizeof(uint32_t) * (_length - start - count) * kCellWords);
    }
    blankCells(_length - count, _length, pen);
    blankWideLeftOf(start, pen);
    size_t kept = 0;
    for (CellAnchor* anchor : _anchors) {
        if (anchor->_x >= start + count) {
            anchor->_x -= count;
        } else if (anchor->_x >= start) {
            anchor->_line = nullptr;
            continue;
        }
        _anchors[kept++] = anchor;
    }
    _anchors.resize(kept);
}

// Empty cells add nothing, not even a space, and combining marks are left out, unlike in
// appendCopyText. A wide character reaching past end is skipped.
std::u32string BufferLine::getText(int start, int end) const {
    start = std::max(start, 0);
    end = std::min(end, _length);
    std::u32string text;
    for (int column = start; column < end; ++column) {
        const char32_t c = codePoint(column);
        if (c != 0 && column + width(column) <= end) {
            text.push_back(c);
        }
    }
    return text;
}

// Trailing empty cells are trimmed, while empty ones between characters become spaces so that
// columns stay apart. The right half of a wide character adds nothing.
void BufferLine::appendCopyText(std::u32string& out, int start, int end) const {
    start = std::max(start, 0);
    end = std::min(end, _length);
    int last = end;
    while (last > start && (codePoint(last - 1) == 0 || last - 1 + width(last - 1) > end)) {
        --last;
    }
    for (int column = start; column < last; ++column) {
        const char32_t c = codePoint(column);
        if (c != 0) {
            out.push_back(c);
            out.append(combiningMarks(column));
        } else if (!isPlaceholder(column)) {
            out.push_back(U' ');
        }
    }
}

// The caller owns the anchor; the line keeps only a raw pointer, which the anchor's destructor
// takes out again.
std::unique_ptr<CellAnchor> BufferLine::createAnchor(int x) {
    std::unique_ptr<CellAnchor> anchor(new CellAnchor(*this, std::clamp(x, 0, _length)));
    _anchors.push_back(anchor.get());
    return anchor;
}

void BufferLine::removeAnchor(CellAnchor* anchor) {
    std::erase(_anchors, anchor);
}

// The view points into _marks, so it must not be kept across a change to the marks.
std::u32string_view BufferLine::combiningMarks(int column) const {
    const auto at =
        std::lower_bound(_marks.begin(), _marks.end(), column,
                         [](const CellMarks& entry, int value) { return entry.column < value; });
    if (at == _marks.end() || at->column != column) {
        return {};
    }
    return at->marks;
}

// A mark needs a character to sit on, so an empty cell refuses it, as does one that already has
// kMaxCombiningMarks.
bool BufferLine::addCombiningMark(int column, char32_t mark) {
    if (column < 0 || column >= _capacity || codePoint(column) == 0) {
        return false;
    }
    auto at =
        std::lower_bound(_marks.begin(), _marks.end(), column,
                         [](const CellMarks& entry, int value) { return entry.column < value; });
    if (at == _marks.end() || at->column != column) {
        at = _marks.insert(at, {column, {}});
    }
    if (at->marks.size() >= kMaxCombiningMarks) {
        return false;
    }
    at->marks.push_back(mark);
    _changed = true;
    return true;
}

void BufferLine::dropMarks(int first, int last) {
    std::erase_if(_marks, [&](const CellMarks& entry) {
        return entry.column >= first && entry.column < last;
    });
}

// The order of _marks survives only if the target columns hold no other marks, which is why
// callers drop those first.
void BufferLine::shiftMarks(int first, int last, int delta) {
    for (auto& entry : _marks) {
        if (entry.column >= first && entry.column < last) {
            entry.column += delta;
        }
    }
}

std::string BufferLine::toString() const {
    return toUtf8(getText());
}

}  // namespace vantle
