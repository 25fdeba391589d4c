/*
 * Orders, joins and splits ranges that run from one cell offset to another, comparing rows first
 * and columns second. A range may be built backwards, so merge and toSegments work on a normalized
 * copy of it.
 */
#include "vantle/buffer_range.h"

namespace vantle {
namespace {

bool before(CellOffset a, CellOffset b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

}  // namespace

BufferRangeLine BufferRangeLine::normalized() const {
    return isNormalized() ? *this : BufferRangeLine(end, begin);
}

// The result also covers any gap between the two ranges.
BufferRangeLine BufferRangeLine::merge(const BufferRangeLine& other) const {
    const BufferRangeLine self = normalized();
    return BufferRangeLine(before(self.begin, other.begin) ? self.begin : other.begin,
                           before(other.end, self.end) ? self.end : other.end);
}

// Gives one segment per row, leaving start or end unset where the range runs on past that side.
// From column 5 of row 2 to column 3 of row 4, row 2 starts at 5, row 3 has neither bound and row
// 4 ends at 3.
std::vector<BufferSegment> BufferRangeLine::toSegments() const {
    const BufferRangeLine range = normalized();
    std::vector<BufferSegment> segments;
    for (int y = range.begin.y;; ++y) {
        BufferSegment segment{*this, y, std::nullopt, std::nullopt};
        if (y == range.begin.y) {
            segment.start = range.begin.x;
        }
        if (y == range.end.y) {
            segment.end = range.end.x;
        }
        segments.push_back(segment);
        if (y == range.end.y) {
            break;
        }
    }
    return segments;
}

std::string BufferRangeLine::toString() const {
    return "Line Range(" + begin.toString() + ", " + end.toString() + ")";
}

std::string BufferSegment::toString() const {
    return "Segment(" + std::to_string(line) + ", " +
           (start ? std::to_string(*start) : std::string("start")) + " -> " +
           (end ? std::to_string(*end) : std::string("end")) + ")";
}

}  // namespace vantle
