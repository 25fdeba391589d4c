/*
 * Holds lines in a circular array of fixed size and drops the oldest when a new one needs room.
 * Index 0 is the oldest line and sits at _start. A line stores an absolute index, its index plus
 * the number of lines dropped so far, so that dropping lines at the front renumbers the rest
 * without touching them. Any change to the order or the front has to keep _start, _droppedCount
 * and the stored indexes in step.
 */
#include "vantle/indexed_line_ring.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace vantle {

int IndexedItem::index() const {
    // Needs an attached item. A line placed at index 5 with 2 lines dropped stores 7; after 3 more
    // drops it answers 7 - 5 = 2.
    return static_cast<int>(_absoluteIndex - _owner->droppedCount());
}

void IndexedItem::_attach(const IndexedLineRing& ring, int index) {
    _owner = &ring;
    _absoluteIndex = index + ring.droppedCount();
}

void IndexedItem::_detach() {
    _owner = nullptr;
    _absoluteIndex = 0;
}

void IndexedItem::_move(int index) {
    _absoluteIndex = index + _owner->droppedCount();
}

// A capacity below 1 is raised to 1, so there is a slot for push to work with.
IndexedLineRing::IndexedLineRing(int capacity)
    : _array(static_cast<size_t>(std::max(capacity, 1))) {}

IndexedLineRing::~IndexedLineRing() {
    clear();
}

void IndexedLineRing::throwIndexError() {
    throw std::out_of_range("index");
}

void IndexedLineRing::store(int index, std::unique_ptr<BufferLine> line) {
    // Attaching comes first, because the move leaves the pointer null.
    line->_attach(*this, index);
    _array[slot(index)] = std::move(line);
}

std::unique_ptr<BufferLine> IndexedLineRing::set(int index, std::unique_ptr<BufferLine> line) {
    auto previous = std::move(_array[checkedSlot(index, _length)]);
    previous->_detach();
    store(index, std::move(line));
    return previous;
}

void IndexedLineRing::push(std::unique_ptr<BufferLine> line) {
    if (_length < maxLength()) {
        store(_length++, std::move(line));
        return;
    }
    _array[_start]->_detach();
    _array[_start].reset();
    // The start and the dropped count advance before the store, which depends on both. With 3 full
    // slots, start 0 and nothing dropped, the new line goes to index 2, which is the freed slot 0,
    // with absolute index 3.
    _start = slot(1);
    ++_droppedCount;
    store(_length - 1, std::move(line));
}

void IndexedLineRing::insert(int index, std::unique_ptr<BufferLine> line) {
    if (index < 0 || index > _length) {
        throw std::out_of_range("index");
    }
    if (index == _length) {
        push(std::move(line));
        return;
    }
    const bool full = _length == maxLength();
    // A line put before the oldest one of a full ring would be the first to go, so it is discarded
    // at once.
    if (full && index == 0) {
        return;
    }
    if (full) {
        // The newest line moves into the oldest line's slot.
        _array[_start]->_detach();
    }
    // Runs from the end down so that a line moves only into a slot that is already vacated.
    for (int i = _length - 1; i >= index; --i) {
        _array[slot(i + 1)] = std::move(_array[slot(i)]);
        _array[slot(i + 1)]->_move(i + 1);
    }
    store(index, std::move(line));
    if (full) {
        // With the oldest line gone every index drops by one: the lines moved above keep
        // the index they had, the new line ends at index - 1.
        _start = slot(1);
        ++_droppedCount;
    } else {
        ++_length;
    }
}

std::unique_ptr<BufferLine> IndexedLineRing::removeLast() {
    if (_length == 0) {
        return nullptr;
    }
    auto line = std::move(_array[slot(--_length)]);
    line->_detach();
    return line;
}

// Hands out the line that push would have dropped and leaves its slot free, so the next push drops
// nothing.
std::unique_ptr<BufferLine> IndexedLineRing::takeOldestWhenFull() {
    if (_length < maxLength()) {
        return nullptr;
    }
    auto line = std::move(_array[_start]);
    line->_detach();
    _start = slot(1);
    --_length;
    ++_droppedCount;
    return line;
}

void IndexedLineRing::trimStart(int count) {
    const int n = std::clamp(count, 0, _length);
    for (int i = 0; i < n; ++i) {
        _array[slot(i)]->_detach();
        _array[slot(i)].reset();
    }
    _start = slot(n);
    _length -= n;
    _droppedCount += n;
}

std::vector<std::unique_ptr<BufferLine>> IndexedLineRing::takeAll() {
    std::vector<std::unique_ptr<BufferLine>> lines;
    lines.reserve(_length);
    for (int i = 0; i < _length; ++i) {
        lines.push_back(std::move(_array[slot(i)]));
        lines.back()->_detach();
    }
    // The dropped count stays as it is; lines stored later take it into account.
    _start = 0;
    _length = 0;
    return lines;
}

void IndexedLineRing::clear() {
    takeAll();
}

void IndexedLineRing::replaceWith(std::vector<std::unique_ptr<BufferLine>> lines) {
    clear();
    // Keeps the newest lines that fit: of 5 lines for 3 slots the first 2 are skipped, without
    // counting as dropped.
    const size_t skip = lines.size() > _array.size() ? lines.size() - _array.size() : 0;
    for (size_t i = skip; i < lines.size(); ++i) {
        store(_length++, std::move(lines[i]));
    }
}

void IndexedLineRing::rotate(int first, int middle, int last) {
    if (first < 0 || first > middle || middle > last || last > _length) {
        throw std::out_of_range("index");
    }
    const auto reverse = [this](int low, int high) {
        for (--high; low < high; ++low, --high) {
            std::swap(_array[slot(low)], _array[slot(high)]);
        }
    };
    // Three reversals rotate in place, bringing middle to first: a b c d e with middle 2 becomes b
    // a e d c and then c d e a b. The lines then learn their new indexes.
    reverse(first, middle);
    reverse(middle, last);
    reverse(first, last);
    for (int i = first; i < last; ++i) {
        _array[slot(i)]->_move(i);
    }
}

}  // namespace vantle
