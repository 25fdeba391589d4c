#pragma once
// Stored objects: every application record derives from `VeskObject`. A record knows the box
// and key it is stored under from the moment it enters a box's index (put, or read from the
// file), can store itself again with `save`, and is detached when another frame replaces
// or deletes it. One object can be stored in one box under one key only.
//
// Records are shared objects (std::make_shared) with no copy of their own: two records are
// the same only when they are the same object.

#include "vesk/binary/key.h"

#include <map>
#include <memory>
#include <optional>

namespace vesk {

class BoxBaseImpl;
class VeskListImpl;

class VeskObjectBase : public std::enable_shared_from_this<VeskObjectBase> {
public:
    VeskObjectBase() = default;
    VeskObjectBase(const VeskObjectBase&) = delete;
    VeskObjectBase& operator=(const VeskObjectBase&) = delete;
    virtual ~VeskObjectBase() = default;

    // Puts the object again under its key into its box; fails with `VeskError` "This object
    // is currently not in a box." when it is in none.
    void save();

    // The key, or none while the object is in no box.
    const std::optional<Key>& key() const { return _key; }
    // The box, or null while the object is in none.
    std::shared_ptr<BoxBaseImpl> box() const { return _box.lock(); }
    bool isInBox() const { return box() != nullptr; }

    // Detaches the object from its box and key; the object-reference lists holding it are
    // checked again at their next use.
    void dispose();

    void linkVeskList(VeskListImpl* list);
    void unlinkVeskList(VeskListImpl* list);
    bool isInVeskList(const VeskListImpl* list) const;

private:
    friend class Keystore;

    std::weak_ptr<BoxBaseImpl> _box;
    std::optional<Key> _key;
    std::map<VeskListImpl*, int> _veskListMemberships;
};

class VeskObject : public VeskObjectBase {};

}  // namespace vesk
