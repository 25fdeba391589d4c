#pragma once
// Ranges of cells in a buffer, in absolute line coordinates. The end column is exclusive:
// a range covers the cells from begin up to, not including, end on its last line.

#include "vantle/cell_offset.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantle {

struct BufferSegment;

struct BufferRange {
    CellOffset begin;
    CellOffset end;

    // begin comes no later than end in reading order.
    bool isNormalized() const { return begin.y < end.y || (begin.y == end.y && begin.x <= end.x); }
};

// A range in text-flow order: the rest of the first line from begin.x, every line in
// between whole, the last line up to end.x. Begin and end may come in either order.
struct BufferRangeLine : BufferRange {
    BufferRangeLine(CellOffset begin, CellOffset end) : BufferRange{begin, end} {}

    // The range with begin and end in reading order.
    BufferRangeLine normalized() const;
    // From the earlier begin to the later end of this range (normalized) and `other` (as
    // it is); on a tie, other's offset.
    BufferRangeLine merge(const BufferRangeLine& other) const;
    // One segment per line from the normalized begin to end.
    std::vector<BufferSegment> toSegments() const;
    // "Line Range(CellOffset(x, y), CellOffset(x, y))"
    std::string toString() const;

    friend bool operator==(const BufferRangeLine& a, const BufferRangeLine& b) {
        return a.begin == b.begin && a.end == b.end;
    }
};

// The part of a range on one line: columns start .. end-1, an open side meaning the line's
// start or end.
struct BufferSegment {
    BufferRangeLine range;
    int line = 0;
    std::optional<int> start;
    std::optional<int> end;

    // "Segment(<line>, <start> -> <end>)", with "start" or "end" for an open side.
    std::string toString() const;

    friend bool operator==(const BufferSegment&, const BufferSegment&) = default;
};

}  // namespace vantle

template <>
struct std::hash<vantle::BufferRangeLine> {
    size_t operator()(const vantle::BufferRangeLine& range) const noexcept {
        const std::hash<vantle::CellOffset> hash;
        return hash(range.begin) ^ hash(range.end);
    }
};

template <>
struct std::hash<vantle::BufferSegment> {
    size_t operator()(const vantle::BufferSegment& segment) const noexcept {
        const std::hash<std::optional<int>> side;
        return std::hash<vantle::BufferRangeLine>{}(segment.range) ^
               std::hash<int>{}(segment.line) ^ side(segment.start) ^ side(segment.end);
    }
};
