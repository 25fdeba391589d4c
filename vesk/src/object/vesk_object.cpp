/*
 * Ties an object to its box and key and counts, per list, how many places it takes there, so that
 * dispose() can tell those lists to drop it.
 */
#include "vesk/object/vesk_object.h"

#include "vesk/box/box_base_impl.h"
#include "vesk/object/vesk_list_impl.h"
#include "vesk/vesk_error.h"

namespace vesk {
namespace {

[[noreturn]] void failNotInBox() {
    throw VeskError("This object is currently not in a box.");
}

}  // namespace

void VeskObjectBase::save() {
    // Holds the box for the whole call and doubles as the check that the object is in one.
    const std::shared_ptr<BoxBaseImpl> holder = box();
    if (!holder) {
        failNotInBox();
    }
    holder->putValue(*_key, std::dynamic_pointer_cast<VeskObject>(shared_from_this()));
}

void VeskObjectBase::dispose() {
    for (const auto& [list, count] : _veskListMemberships) {
        list->invalidate();
    }
    // Cleared after the lists are told; their next access drops objects without this membership.
    _veskListMemberships.clear();
    _box.reset();
    _key.reset();
}

void VeskObjectBase::linkVeskList(VeskListImpl* list) {
    if (!isInBox()) {
        failNotInBox();
    }
    ++_veskListMemberships[list];
}

void VeskObjectBase::unlinkVeskList(VeskListImpl* list) {
    const auto found = _veskListMemberships.find(list);
    // The entry goes with the last link, since isInVeskList() asks only whether an entry exists.
    if (found != _veskListMemberships.end() && --found->second <= 0) {
        _veskListMemberships.erase(found);
    }
}

bool VeskObjectBase::isInVeskList(const VeskListImpl* list) const {
    return _veskListMemberships.contains(const_cast<VeskListImpl*>(list));
}

}  // namespace vesk
