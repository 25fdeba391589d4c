#include "box/keystore.h"

#include "vesk/box/box_base_impl.h"
#include "vesk/object/vesk_object.h"
#include "vesk/vesk_error.h"

#include <map>
#include <set>

namespace vesk {

void Keystore::checkBinding(const Binding& current, const Key& key) const {
    if (current.box == nullptr) {
        return;
    }
    if (current.box != _owner) {
        throw VeskError(
            "The same instance of an VeskObject cannot be stored in two different boxes.");
    }
    if (!(*current.key == key)) {
        throw VeskError(
            "The same instance of an VeskObject cannot be stored with two different keys (\"" +
            current.key->toString() + "\" and \"" + key.toString() + "\").");
    }
}

// Plays the call's bindings through without applying them: which objects each frame binds
// and which it detaches from the index, in frame order.
void Keystore::checkBindings(const std::vector<FramePtr>& frames) const {
    // A single put, the common call: no earlier frame of the call can have moved an object.
    if (frames.size() == 1) {
        const FramePtr& frame = frames.front();
        if (const auto object = frame->deleted ? nullptr : frame->value.record<VeskObject>()) {
            checkBinding(Binding{object->box().get(), object->key()}, frame->key);
        }
        return;
    }
    std::map<const VeskObjectBase*, Binding> planned;
    std::map<Key, const Value*, KeyLess> latest;
    for (const FramePtr& frame : frames) {
        const auto object = frame->deleted ? nullptr : frame->value.record<VeskObject>();
        if (object) {
            const auto found = planned.find(object.get());
            checkBinding(found != planned.end() ? found->second
                                                : Binding{object->box().get(), object->key()},
                         frame->key);
            planned[object.get()] = Binding{_owner, frame->key};
        }
        const Value* previous = nullptr;
        if (const auto earlier = latest.find(frame->key); earlier != latest.end()) {
            previous = earlier->second;
        } else if (const FramePtr stored = _entries.get(frame->key)) {
            previous = &stored->value;
        }
        if (previous != nullptr) {
            const auto displaced = previous->record<VeskObject>();
            if (displaced && displaced != object) {
                planned[displaced.get()] = Binding{nullptr, std::nullopt};
            }
        }
        latest[frame->key] = frame->deleted ? nullptr : &frame->value;
    }
}

FramePtr Keystore::insert(FramePtr frame) {
    const auto object = frame->deleted ? nullptr : frame->value.record<VeskObject>();
    if (object) {
        checkBinding(Binding{object->box().get(), object->key()}, frame->key);
        if (_owner != nullptr) {
            object->_box = _owner->weak_from_this();
            object->_key = frame->key;
        }
    }
    FramePtr displaced = frame->deleted ? _entries.deleteKey(frame->key) : _entries.insert(frame);
    if (displaced) {
        ++_deletedEntries;
        const auto displacedObject = displaced->value.record<VeskObject>();
        if (displacedObject && displacedObject != object) {
            displacedObject->dispose();
        }
    }
    return displaced;
}

bool Keystore::beginTransaction(const std::vector<FramePtr>& frames) {
    checkBindings(frames);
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
        const bool firstTouch = frames.size() == 1 || touched.insert(frame->key).second;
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
