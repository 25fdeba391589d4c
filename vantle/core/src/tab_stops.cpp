/*
 * Keeps one flag per column for the tab stops, set at first on every eighth column from 0. Columns
 * out of range are ignored or read as unset, and a search that runs out returns nullopt, which
 * leaves the fallback column to the caller.
 */
#include "vantle/tab_stops.h"

#include <algorithm>

namespace vantle {

TabStops::TabStops() {
    for (int column = 0; column < kColumns; column += 8) {
        _stops.set(column);
    }
}

void TabStops::setStop(int column) {
    if (column >= 0 && column < kColumns) {
        _stops.set(column);
    }
}

void TabStops::clearStop(int column) {
    if (column >= 0 && column < kColumns) {
        _stops.reset(column);
    }
}

bool TabStops::hasStop(int column) const {
    return column >= 0 && column < kColumns && _stops.test(column);
}

std::optional<int> TabStops::nextStop(int after, int limit) const {
    const int end = std::min(limit, kColumns);
    // Clamping before the + 1 keeps INT_MAX from overflowing, and a negative start begins at
    // column 0.
    for (int column = std::clamp(after, -1, kColumns) + 1; column < end; ++column) {
        if (_stops.test(column)) {
            return column;
        }
    }
    return std::nullopt;
}

std::optional<int> TabStops::previousStop(int before) const {
    for (int column = std::min(before, kColumns) - 1; column >= 0; --column) {
        if (_stops.test(column)) {
            return column;
        }
    }
    return std::nullopt;
}

void TabStops::clearAll() {
    _stops.reset();
}

}  // namespace vantle
