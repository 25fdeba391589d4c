/*
 * Keeps frames in key order in linked levels, where level 0 holds every node and higher levels
 * skip ahead. Searches start at the head on the top level in use and move down, each level going
 * on from the node where the one above stopped. `insert` and `deleteKey` first collect the
 * predecessors on each level and then relink them. The list owns its nodes, while frames are
 * shared with callers.
 */
#include "box/indexable_skip_list.h"

#include <new>

namespace vesk {

// The head has links on all levels but no frame, so key comparisons must start at its successors.
IndexableSkipList::IndexableSkipList()
    : _head(newNode(nullptr, kMaxHeight)), _random(std::random_device{}()) {}

IndexableSkipList::~IndexableSkipList() {
    Node* node = _head;
    while (node != nullptr) {
        // The link lies inside the node's own memory, so it is read before the node is freed.
        Node* next = node->next()[0];
        deleteNode(node);
        node = next;
    }
}

// Allocates one block holding the node and, right behind it, `levels` link slots, which is where
// `Node::next` looks for them. All links start as null.
IndexableSkipList::Node* IndexableSkipList::newNode(FramePtr frame, int levels) {
    void* memory = ::operator new(sizeof(Node) + levels * sizeof(Node*));
    Node* node = new (memory) Node{std::move(frame), levels};
    for (int level = 0; level < levels; ++level) {
        new (&node->next()[level]) Node*(nullptr);
    }
    return node;
}

void IndexableSkipList::deleteNode(Node* node) {
    // The explicit destructor call releases the frame; the raw block is then freed separately,
    // matching how `newNode` obtained it.
    node->~Node();
    ::operator delete(node);
}

// Counts zero bits up to the first one bit, so bits 0, 0, 1 give level 2. Half the nodes stay on
// level 0, and the result is at most 11. One random number supplies 32 draws.
int IndexableSkipList::randomLevel() {
    const auto draw = [this] {
        if (_randomBitsLeft == 0) {
            _randomBits = static_cast<uint32_t>(_random());
            _randomBitsLeft = 32;
        }
        const uint32_t bit = _randomBits & 1;
        _randomBits >>= 1;
        --_randomBitsLeft;
        return bit;
    };
    int level = 0;
    while (draw() == 0 && level < kMaxHeight - 1) {
        ++level;
    }
    return level;
}

// Only entries below `_height` are filled; the rest of `before` stays uninitialized.
void IndexableSkipList::findPredecessors(const Key& key, Node** before) const {
    Node* node = _head;
    for (int level = _height - 1; level >= 0; --level) {
        Node* next = node->next()[level];
        while (next != nullptr && defaultKeyComparator(next->frame->key, key) < 0) {
            node = next;
            next = node->next()[level];
        }
        before[level] = node;
    }
}

FramePtr IndexableSkipList::get(const Key& key) const {
    const Node* node = _head;
    for (int level = _height - 1; level >= 0; --level) {
        const Node* next = node->next()[level];
        while (next != nullptr && defaultKeyComparator(next->frame->key, key) < 0) {
            node = next;
            next = node->next()[level];
        }
    }
    // `node` is the last one before the key, so its successor is the only node that can hold it.
    const Node* candidate = node->next()[0];
    if (candidate != nullptr && candidate->frame->key == key) {
        return candidate->frame;
    }
    return nullptr;
}

FramePtr IndexableSkipList::insert(FramePtr frame) {
    Node* before[kMaxHeight];
    findPredecessors(frame->key, before);
    Node* existing = before[0]->next()[0];
    if (existing != nullptr && existing->frame->key == frame->key) {
        // The key is already linked in the right place, so only the frame is swapped; links and
        // length stay.
        FramePtr previous = std::move(existing->frame);
        existing->frame = std::move(frame);
        return previous;
    }
    int level = randomLevel();
    // The list grows by at most one level per insertion: at height 1 a drawn level of 5 becomes 1
    // and the height 2. The search did not fill that new level's predecessor, so it is set to the
    // head.
    if (level >= _height) {
        level = _height;
        before[level] = _head;
        ++_height;
    }
    Node* node = newNode(std::move(frame), level + 1);
    for (int i = 0; i <= level; ++i) {
        // The new node takes over the old successor before the predecessor is pointed at it; the
        // other order would lose the rest of the level.
        node->next()[i] = before[i]->next()[i];
        before[i]->next()[i] = node;
    }
    ++_length;
    return nullptr;
}

FramePtr IndexableSkipList::deleteKey(const Key& key) {
    Node* before[kMaxHeight];
    findPredecessors(key, before);
    Node* node = before[0]->next()[0];
    if (node == nullptr || !(node->frame->key == key)) {
        return nullptr;
    }
    for (int level = 0; level < node->levels; ++level) {
        before[level]->next()[level] = node->next()[level];
    }
    // The height drops when this was the last node on the top level, but never below 1.
    if (node->levels == _height && _height > 1 && _head->next()[_height - 1] == nullptr) {
        --_height;
    }
    FramePtr frame = std::move(node->frame);
    deleteNode(node);
    --_length;
    return frame;
}

std::vector<FramePtr> IndexableSkipList::values() const {
    std::vector<FramePtr> frames;
    frames.reserve(_length);
    forEach([&frames](const FramePtr& frame) { frames.push_back(frame); });
    return frames;
}

}  // namespace vesk
