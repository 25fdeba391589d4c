/*
 * Remembers what was last painted in each row, so that a caller can tell whether a line needs
 * painting again. record() copies a line's cells, combining marks and decoration, and matches()
 * compares a line with that copy. A new look marks the rows unpainted, which makes matches() fail
 * until they are recorded again.
 */
#include "vantle/ui/painted_rows.h"

#include <algorithm>
#include <cstring>

namespace vantle {

void PaintedRows::setLook(const FrameLook& look) {
    _look = look;
    for (Row& row : _rows) {
        row.painted = false;
    }
}

void PaintedRows::marksOf(const BufferLine& line, std::u32string& into) {
    into.clear();
    for (int column = 0; column < line.length(); ++column) {
        const std::u32string_view marks = line.combiningMarks(column);
        // A mark U+0301 in column 5 is stored as 5, 0x301.
        if (!marks.empty()) {
            // The column rides along so that a mark moving to another cell differs.
            into.push_back(static_cast<char32_t>(column));
            into.append(marks);
        }
    }
}

bool PaintedRows::matches(int index, const BufferLine& line,
                          const LineDecoration& decoration) const {
    if (index < 0 || index >= static_cast<int>(_rows.size())) {
        return false;
    }
    const Row& row = _rows[index];
    const size_t words = static_cast<size_t>(line.length()) * kCellWords;
    // The size test must precede memcmp, which would otherwise read past the shorter of the two
    // buffers.
    if (!row.painted || row.decoration != decoration || row.cells.size() != words ||
        std::memcmp(row.cells.data(), line.cells(), words * sizeof(uint32_t)) != 0) {
        return false;
    }
    marksOf(line, _scratch);
    return _scratch == row.marks;
}

void PaintedRows::record(int index, const BufferLine& line, const LineDecoration& decoration) {
    if (index < 0) {
        return;
    }
    if (index >= static_cast<int>(_rows.size())) {
        // Rows skipped over by this growth are new and have not been recorded.
        _rows.resize(index + 1);
    }
    Row& row = _rows[index];
    row.painted = true;
    row.cells.assign(line.cells(), line.cells() + static_cast<size_t>(line.length()) * kCellWords);
    marksOf(line, row.marks);
    row.decoration = decoration;
}

}  // namespace vantle
