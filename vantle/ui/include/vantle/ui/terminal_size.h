#pragma once
// The grid of a terminal view: how many whole cells fit its size.

#include <QMarginsF>
#include <QSizeF>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace vantle {

struct TerminalSize {
    int columns = 0;
    int rows = 0;

    // "TerminalSize(<columns>, <rows>)"
    std::string toString() const;

    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The grid for a view of `viewSize` with the given insets: the columns use the whole
// width, the rows the height inside the top and bottom insets, each truncated to whole
// cells (never below 0; the terminal raises 0 to 1). None when the view is no larger than
// one cell in both directions: the view keeps its previous grid.
std::optional<TerminalSize> computeViewportSize(QSizeF viewSize, QMarginsF padding,
                                                QSizeF cellSize);

}  // namespace vantle

template <>
struct std::hash<vantle::TerminalSize> {
    size_t operator()(const vantle::TerminalSize& size) const {
        return std::hash<int>()(size.columns) ^ std::hash<int>()(size.rows);
    }
};
