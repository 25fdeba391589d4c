/*
 * Tells whether a call touched a key, by displacing its frame or only adding one.
 */
#include "box/key_transaction.h"

#include <algorithm>

namespace vesk {

bool KeyTransaction::touches(const Key& key) const {
    return deleted.contains(key) || std::find(added.begin(), added.end(), key) != added.end();
}

}  // namespace vesk
