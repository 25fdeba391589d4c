#pragma once
// A box's index: the newest frame of every live key, in key order. It answers every read of
// the box, is filled from the box file at open and is changed by every write at the moment
// of the call. A write's changes stay a pending `KeyTransaction` until its append has
// succeeded (commit) or failed (cancel, which undoes exactly that call's changes, also
// while later calls are still pending). Appends complete in call order, so the oldest
// pending transaction is always the one whose append has just completed.
//
// The keystore also counts the frames in the file that later frames have made obsolete
// (the deleted entries), which decides when the box is compacted, and binds stored objects
// to their box and key: an object enters one box under one key only, and is detached when
// another frame displaces it.

#include "box/indexable_skip_list.h"
#include "box/key_transaction.h"
#include "vesk/binary/frame.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <vector>

namespace vesk {

class BoxBaseImpl;

class Keystore {
public:
    // `owner` is the box objects are bound to (none in tests of the index alone).
    explicit Keystore(BoxBaseImpl* owner = nullptr) : _owner(owner) {}

    // Applies one frame (loading and writing both come here); returns the displaced frame.
    // Fails, changing nothing, when the frame would store an object in a second box or
    // under a second key.
    FramePtr insert(FramePtr frame);

    // Applies the frames of one call in order and queues their transaction; false, with
    // nothing queued, when the call changes nothing. Every object binding of the call is
    // checked before any frame is applied, so a failing call changes nothing.
    bool beginTransaction(const std::vector<FramePtr>& frames);
    void commitTransaction();
    void cancelTransaction();

    bool containsKey(const Key& key) const { return _entries.get(key) != nullptr; }
    FramePtr get(const Key& key) const { return _entries.get(key); }
    std::vector<Value> getValues() const;
    std::vector<FramePtr> frames() const { return _entries.values(); }
    template <class Visit>
    void forEachFrame(Visit visit) const {
        _entries.forEach(visit);
    }
    // For every key, its newest frame whose append has completed: the index's frame, or the
    // one a pending transaction displaced. This is what a compaction may keep in the file.
    std::vector<FramePtr> committedFrames() const;

    size_t length() const { return _entries.length(); }
    int64_t deletedEntries() const { return _deletedEntries; }
    // After a compaction that kept `committedFrames`: only the frames that pending writes
    // have displaced are obsolete in the new file (none when no write is pending).
    void resetDeletedEntries();
    size_t pendingTransactions() const { return _transactions.size(); }
    int indexHeight() const { return _entries.height(); }

private:
    // Where an object is stored: its box and key.
    struct Binding {
        const BoxBaseImpl* box;
        std::optional<Key> key;
    };

    void checkBinding(const Binding& current, const Key& key) const;
    void checkBindings(const std::vector<FramePtr>& frames) const;
    KeyTransaction* firstPendingTouching(const Key& key);
    void collectPending(std::set<Key, KeyLess>& pendingKeys, std::vector<FramePtr>& held) const;

    BoxBaseImpl* _owner;
    IndexableSkipList _entries;
    std::deque<KeyTransaction> _transactions;
    int64_t _deletedEntries = 0;
};

}  // namespace vesk
