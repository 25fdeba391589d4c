#pragma once
// The lines of a screen buffer, scrollback first, in a ring of fixed capacity whose lines
// always know their own index (see indexed_item.h): pushing into a full ring drops the
// oldest line and lowers every index by one in constant time. The ring owns its lines; a
// line that leaves it is destroyed, and anchors on it then report detached.
//
// Indexes are logical: 0 is the oldest line held. [], set() and insert() throw
// std::out_of_range("index") for an index outside the ring and leave it unchanged.

#include "vantle/buffer_line.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vantle {

class IndexedLineRing {
public:
    // A capacity below 1 is taken as 1.
    explicit IndexedLineRing(int capacity);
    IndexedLineRing(const IndexedLineRing&) = delete;
    IndexedLineRing& operator=(const IndexedLineRing&) = delete;
    ~IndexedLineRing();

    int length() const { return _length; }
    int maxLength() const { return static_cast<int>(_array.size()); }
    // Lines that have left at the front since the ring was made.
    int64_t droppedCount() const { return _droppedCount; }

    BufferLine& operator[](int index) { return *_array[checkedSlot(index, _length)]; }
    const BufferLine& operator[](int index) const { return *_array[checkedSlot(index, _length)]; }

    // Puts `line` at `index` and hands back the line it replaces, detached.
    std::unique_ptr<BufferLine> set(int index, std::unique_ptr<BufferLine> line);
    // Appends after the newest line; a full ring drops its oldest line.
    void push(std::unique_ptr<BufferLine> line);
    // Inserts before the line at `index` (0..length). A full ring drops its oldest line,
    // so the new line ends at index - 1; inserting at 0 into a full ring stores nothing.
    void insert(int index, std::unique_ptr<BufferLine> line);
    // Takes the newest line out; none when the ring is empty.
    std::unique_ptr<BufferLine> removeLast();
    // Takes the oldest line out, detached, when the ring is full (none otherwise): the
    // line a push or an insert would drop, for the caller to use again.
    std::unique_ptr<BufferLine> takeOldestWhenFull();
    // Drops up to `count` lines at the front; the others keep knowing their index.
    void trimStart(int count);
    // Replaces the whole content by `lines`, oldest first, keeping the newest maxLength().
    void replaceWith(std::vector<std::unique_ptr<BufferLine>> lines);
    // Takes every line out, oldest first, detached; droppedCount is unchanged.
    std::vector<std::unique_ptr<BufferLine>> takeAll();
    // Drops every line; droppedCount is unchanged.
    void clear();
    // Rotates the lines of first .. last-1 so that the line at `middle` comes to `first`;
    // each moved line stays attached with its new index. Moves slots, never cells.
    void rotate(int first, int middle, int last);

    // Calls `function` with each line, index 0 first; the count is read once.
    template <typename Function>
    void forEach(Function&& function) const {
        const int count = _length;
        for (int index = 0; index < count; ++index) {
            function(static_cast<const BufferLine&>((*this)[index]));
        }
    }

private:
    int slot(int index) const {
        const int at = _start + index;
        return at >= maxLength() ? at - maxLength() : at;
    }
    // The slot of a logical index in 0..limit-1, or std::out_of_range("index"). Inline: it
    // is on the path of every character written.
    int checkedSlot(int index, int limit) const {
        if (index < 0 || index >= limit) [[unlikely]] {
            throwIndexError();
        }
        return slot(index);
    }
    [[noreturn]] static void throwIndexError();
    void store(int index, std::unique_ptr<BufferLine> line);

    std::vector<std::unique_ptr<BufferLine>> _array;
    int _length = 0;
    int _start = 0;
    int64_t _droppedCount = 0;
};

}  // namespace vantle
