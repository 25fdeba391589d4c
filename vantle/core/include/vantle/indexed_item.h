#pragma once
// The index bookkeeping of an item held by an IndexedLineRing. The ring counts the items
// that ever left at its front (droppedCount); an item stores its index plus that count at
// the time it was placed, so dropping the oldest item lowers every other item's index in
// constant time without visiting them.

#include <cstdint>

namespace vantle {

class IndexedLineRing;

class IndexedItem {
public:
    // The ring that holds the item, or none.
    const IndexedLineRing* owner() const { return _owner; }
    // Index + the ring's droppedCount when the item was placed; meaningful while owned.
    int64_t absoluteIndex() const { return _absoluteIndex; }
    // The item's current logical index in its ring; only while owner() is set.
    int index() const;

protected:
    IndexedItem() = default;
    ~IndexedItem() = default;

private:
    friend class IndexedLineRing;
    void _attach(const IndexedLineRing& ring, int index);
    void _detach();
    void _move(int index);

    const IndexedLineRing* _owner = nullptr;
    int64_t _absoluteIndex = 0;
};

}  // namespace vantle
