#pragma once
// The ordered map of a box's index: key -> newest frame, ordered by `defaultKeyComparator`.
// A skip list of at most 12 levels whose node levels follow a geometric distribution
// (p = 1/2), so lookups, insertions and deletions take expected logarithmic time and a walk
// in key order needs no sorting.

#include "vesk/binary/frame.h"

#include <cstdint>
#include <random>
#include <vector>

namespace vesk {

class IndexableSkipList {
public:
    static constexpr int kMaxHeight = 12;

    IndexableSkipList();
    ~IndexableSkipList();
    IndexableSkipList(const IndexableSkipList&) = delete;
    IndexableSkipList& operator=(const IndexableSkipList&) = delete;

    // Stores the frame under its key; returns the key's previous frame or null.
    FramePtr insert(FramePtr frame);
    // Removes the key; returns its frame or null.
    FramePtr deleteKey(const Key& key);
    FramePtr get(const Key& key) const;

    template <class Visit>
    void forEach(Visit visit) const {
        for (const Node* node = _head->next()[0]; node != nullptr; node = node->next()[0]) {
            visit(node->frame);
        }
    }
    std::vector<FramePtr> values() const;

    size_t length() const { return _length; }
    // Levels in use, 1 to 12.
    int height() const { return _height; }

private:
    struct Node {
        FramePtr frame;
        int levels;

        Node** next() { return reinterpret_cast<Node**>(this + 1); }
        Node* const* next() const { return reinterpret_cast<Node* const*>(this + 1); }
    };

    static Node* newNode(FramePtr frame, int levels);
    static void deleteNode(Node* node);
    int randomLevel();
    // Fills `before` with the last node on each level whose key sorts before `key`.
    void findPredecessors(const Key& key, Node** before) const;

    Node* _head;
    int _height = 1;
    size_t _length = 0;
    std::mt19937 _random;
    uint32_t _randomBits = 0;
    int _randomBitsLeft = 0;
};

}  // namespace vesk
