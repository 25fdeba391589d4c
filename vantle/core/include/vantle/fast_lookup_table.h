#pragma once
// A table of values keyed by small non-negative ints, built once: dispatch by direct index
// with no hashing on the hot path (escape-sequence handlers, palette lookups).

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace vantle {

template <typename Value>
class FastLookupTable {
public:
    // Keys must be non-negative; the list must not be empty.
    FastLookupTable(std::initializer_list<std::pair<int, Value>> entries) {
        for (const auto& entry : entries) {
            _maxIndex = std::max(_maxIndex, entry.first);
        }
        _table.resize(static_cast<size_t>(_maxIndex) + 1);
        for (const auto& entry : entries) {
            _table[entry.first] = entry.second;
        }
    }

    // The value at `key`, or none for a key without an entry (and any key outside 0.._maxIndex).
    const Value* operator[](int key) const {
        if (key < 0 || key > _maxIndex || !_table[key]) {
            return nullptr;
        }
        return &*_table[key];
    }

    int maxIndex() const { return _maxIndex; }

private:
    int _maxIndex = 0;
    std::vector<std::optional<Value>> _table;
};

}  // namespace vantle
