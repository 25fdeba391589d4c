#pragma once
// What one write call changed in a box's index while its append is pending: the keys it
// wrote values for, and for each key it touched, the frame it displaced from the index.

#include "vesk/binary/frame.h"

#include <map>
#include <vector>

namespace vesk {

struct KeyTransaction {
    // Keys of the call's non-deletion frames, in frame order.
    std::vector<Key> added;
    // Key -> the frame that stood in the index before the call touched the key.
    std::map<Key, FramePtr, KeyLess> deleted;

    bool touches(const Key& key) const;
};

}  // namespace vesk
