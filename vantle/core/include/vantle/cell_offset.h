#pragma once
// A cell coordinate: column x and absolute line index y (0 = the oldest line a buffer
// keeps, scrollback first, then the screen).

#include <cstddef>
#include <functional>
#include <string>

namespace vantle {

struct CellOffset {
    int x = 0;
    int y = 0;

    // "CellOffset(<x>, <y>)"
    std::string toString() const;

    friend bool operator==(const CellOffset&, const CellOffset&) = default;
};

}  // namespace vantle

template <>
struct std::hash<vantle::CellOffset> {
    size_t operator()(const vantle::CellOffset& offset) const noexcept {
        return std::hash<int>{}(offset.x) ^ std::hash<int>{}(offset.y);
    }
};
