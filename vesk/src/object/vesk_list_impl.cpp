/*
 * Holds a list of box objects that is loaded from stored keys on first use. delegate() resolves
 * the keys and links each object to this list; later calls return the same vector, pruned first if
 * an object was disposed since. Each place an object takes counts as one link, so adding or
 * removing an entry goes with one linkVeskList() or unlinkVeskList().
 */
#include "vesk/object/vesk_list_impl.h"

#include "vesk/box/box_base_impl.h"
#include "vesk/vesk_error.h"
#include "vesk/vesk_impl.h"

#include <algorithm>

namespace vesk {

VeskListImpl::VeskListImpl(VeskImpl* database, std::string boxName, std::vector<Key> keys)
    : _database(database), _boxName(std::move(boxName)), _storedKeys(std::move(keys)) {}

VeskListImpl::~VeskListImpl() {
    if (!_contents) {
        return;
    }
    // The objects would otherwise keep a pointer to this list.
    for (const auto& object : *_contents) {
        // An object held twice has two links; they are all dropped at its first occurrence, and
        // the second finds none left.
        while (object->isInVeskList(this)) {
            object->unlinkVeskList(this);
        }
    }
}

std::shared_ptr<BoxBaseImpl> VeskListImpl::box() {
    // The weak pointer saves the lookup by name while the box lives; once it has expired, the box
    // is looked up again.
    if (auto resolved = _box.lock()) {
        return resolved;
    }
    std::shared_ptr<BoxBaseImpl> found = _database ? _database->getBoxUnchecked(_boxName) : nullptr;
    if (!found) {
        throw VeskError("To use this list, you have to open the box \"" + _boxName + "\" first.");
    }
    _box = found;
    return found;
}

const VeskListImpl::Objects& VeskListImpl::delegate() {
    if (_invalidated) {
        // A disposed object has cleared its memberships, so a missing link to this list marks the
        // entries to drop.
        std::erase_if(*_contents,
                      [this](const auto& object) { return !object->isInVeskList(this); });
        _invalidated = false;
    } else if (!_contents) {
        const std::shared_ptr<BoxBaseImpl> holder = box();
        Objects objects;
        for (const Key& key : _storedKeys) {
            if (!holder->containsKey(key)) {
                continue;
            }
            // A value that is no stored object cannot be referred to; it is left out like a
            // key the box no longer holds.
            if (auto object = holder->getValue(key).record<VeskObject>()) {
                object->linkVeskList(this);
                objects.push_back(std::move(object));
            }
        }
        _contents = std::move(objects);
    }
    return *_contents;
}

void VeskListImpl::checkAndLink(const std::shared_ptr<VeskObject>& object) {
    // An object in no box fails here too, as box() returns an open box or throws.
    if (object->box() != box()) {
        throw VeskError("VeskObjects needs to be in the box \"" + _boxName + "\".");
    }
    object->linkVeskList(this);
}

void VeskListImpl::add(std::shared_ptr<VeskObject> object) {
    delegate();
    checkAndLink(object);
    _contents->push_back(std::move(object));
}

void VeskListImpl::addAll(const Objects& objects) {
    delegate();
    for (const auto& object : objects) {
        checkAndLink(object);
    }
    _contents->insert(_contents->end(), objects.begin(), objects.end());
}

void VeskListImpl::set(size_t index, std::shared_ptr<VeskObject> object) {
    delegate();
    // at() throws for a bad index before any link has changed.
    std::shared_ptr<VeskObject>& slot = _contents->at(index);
    checkAndLink(object);
    // The new object is linked before the old one is unlinked, so setting the same object again
    // takes its count from 1 to 2 and back to 1.
    std::exchange(slot, std::move(object))->unlinkVeskList(this);
}

void VeskListImpl::setLength(size_t length) {
    delegate();
    // A list is never padded: a longer length leaves it as it is.
    if (length >= _contents->size()) {
        return;
    }
    for (size_t i = length; i < _contents->size(); ++i) {
        (*_contents)[i]->unlinkVeskList(this);
    }
    _contents->resize(length);
}

void VeskListImpl::invalidate() {
    if (_contents) {
        // Only marks the list, because dispose() calls this before it clears the memberships;
        // pruning here would still find the object linked.
        _invalidated = true;
    }
}

}  // namespace vesk
