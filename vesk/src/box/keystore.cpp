#include "box/keystore.h"

#include <set>

namespace vesk {

FramePtr Keystore::insert(FramePtr frame) {
    FramePtr displaced = frame->deleted ? _entries.deleteKey(frame->key) : _entries.insert(frame);
    if (displaced) {
        ++_deletedEntries;
    }
    return displaced;
}

bool Keystore::beginTransaction(const std::vector<FramePtr>& frames) {
    KeyTransaction transaction;
    // Only the first frame of a key in one call displaces a frame that was there before
    // the call; what later frames of the same key displace is the call's own and must not
    // come back when the call is cancelled.
    std::set<Key, KeyLess> touched;
    for (const FramePtr& frame : frames) {
        if (!frame->deleted) {
            transaction.added.push_back(frame->key);
        }
        FramePtr displaced = insert(frame);
        const bool firstTouch = touched.insert(frame->key).second;
        if (displaced && firstTouch) {
            transaction.deleted.emplace(frame->key, std::move(displaced));
        }
    }
    if (transaction.added.empty() && transaction.deleted.empty()) {
        return false;
    }
    _transactions.push_back(std::move(transaction));
    return true;
}

void Keystore::commitTransaction() {
    _transactions.pop_front();
}

KeyTransaction* Keystore::firstPendingTouching(const Key& key) {
    for (KeyTransaction& transaction : _transactions) {
        if (transaction.touches(key)) {
            return &transaction;
        }
    }
    return nullptr;
}

void Keystore::cancelTransaction() {
    const KeyTransaction cancelled = std::move(_transactions.front());
    _transactions.pop_front();
    // A later pending call that touched the key holds the key's state from before it; that
    // state is now what the cancelled call displaced.
    for (const auto& [key, frame] : cancelled.deleted) {
        if (KeyTransaction* later = firstPendingTouching(key)) {
            later->deleted[key] = frame;
        } else {
            _entries.insert(frame);
        }
    }
    for (const Key& key : cancelled.added) {
        const bool replacedEarlierFrame = cancelled.deleted.contains(key);
        if (KeyTransaction* later = firstPendingTouching(key)) {
            if (!replacedEarlierFrame) {
                later->deleted.erase(key);
            }
        } else if (!replacedEarlierFrame) {
            _entries.deleteKey(key);
        }
    }
}

std::vector<Value> Keystore::getValues() const {
    std::vector<Value> values;
    values.reserve(_entries.length());
    _entries.forEach([&values](const FramePtr& frame) { values.push_back(frame->value); });
    return values;
}

void Keystore::collectPending(std::set<Key, KeyLess>& pendingKeys,
                              std::vector<FramePtr>& held) const {
    // The oldest pending call that touched a key holds the key's committed frame, if the
    // key had one; the frames later calls displaced were pending themselves.
    for (const KeyTransaction& transaction : _transactions) {
        for (const auto& [key, frame] : transaction.deleted) {
            if (pendingKeys.insert(key).second) {
                held.push_back(frame);
            }
        }
        pendingKeys.insert(transaction.added.begin(), transaction.added.end());
    }
}

std::vector<FramePtr> Keystore::committedFrames() const {
    std::set<Key, KeyLess> pendingKeys;
    std::vector<FramePtr> frames;
    collectPending(pendingKeys, frames);
    _entries.forEach([&](const FramePtr& frame) {
        if (!pendingKeys.contains(frame->key)) {
            frames.push_back(frame);
        }
    });
    return frames;
}

void Keystore::resetDeletedEntries() {
    std::set<Key, KeyLess> pendingKeys;
    std::vector<FramePtr> held;
    collectPending(pendingKeys, held);
    _deletedEntries = static_cast<int64_t>(held.size());
}

}  // namespace vesk
