#pragma once
// A mark on one cell of one line that follows the line and the cell as they move
// (selections, the application's select-all). Its row comes from its line's index in the
// ring, without a search.

#include "vantle/cell_offset.h"

#include <string>

namespace vantle {

class BufferLine;

class CellAnchor {
public:
    CellAnchor(const CellAnchor&) = delete;
    CellAnchor& operator=(const CellAnchor&) = delete;
    ~CellAnchor();

    // Column; may equal the line's length (the end of the line).
    int x() const { return _x; }
    // The line the anchor is on, or none once disposed, cut loose, or when its line left
    // the buffer and was destroyed.
    BufferLine* line() const { return _line; }

    // True while the anchor is on a line that a ring holds.
    bool attached() const;
    // Absolute line index and position; read only while attached().
    int y() const;
    CellOffset offset() const { return {_x, y()}; }

    // Leaves the line: line() becomes none.
    void dispose();
    // Moves to `newLine` at column `newX`, at the end of that line's anchor list.
    void reparent(BufferLine& newLine, int newX);

    // "CellAnchor(<x>, <y>)", or "CellAnchor(<x>, detached)"
    std::string toString() const;

private:
    friend class BufferLine;
    CellAnchor(BufferLine& line, int x);

    BufferLine* _line = nullptr;
    int _x = 0;
};

}  // namespace vantle
