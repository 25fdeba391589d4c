#pragma once
// An object-reference list: a list of stored objects of one box, stored as the box name and
// the objects' keys (type id 12) and turned back into the objects on first use. Keys that
// the box no longer holds are dropped then; an object detached from its box later drops out
// at the list's next use. Writing a list writes the keys of what it holds at that moment.
//
// Callers use it as the value of a field that refers to records of another box, instead of
// copying those records into their own.

#include "vesk/binary/key.h"
#include "vesk/object/vesk_object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

class BoxBaseImpl;
class VeskImpl;

class VeskListImpl {
public:
    using Objects = std::vector<std::shared_ptr<VeskObject>>;

    // `database` is where the box is looked up; without one the list cannot be resolved.
    VeskListImpl(VeskImpl* database, std::string boxName, std::vector<Key> keys);
    ~VeskListImpl();
    VeskListImpl(const VeskListImpl&) = delete;
    VeskListImpl& operator=(const VeskListImpl&) = delete;

    const std::string& boxName() const { return _boxName; }
    // The open box of that name; `VeskError` "To use this list, you have to open the box
    // \"<name>\" first." when it is not open.
    std::shared_ptr<BoxBaseImpl> box();
    // The objects, resolved on first use.
    const Objects& delegate();

    size_t size() { return delegate().size(); }
    bool isEmpty() { return delegate().empty(); }
    const std::shared_ptr<VeskObject>& at(size_t index) { return delegate().at(index); }

    // Each object must be in the list's box, else `VeskError` "VeskObjects needs to be in the
    // box \"<name>\".". `addAll` links the objects that pass and appends none when one fails.
    void add(std::shared_ptr<VeskObject> object);
    void addAll(const Objects& objects);
    void set(size_t index, std::shared_ptr<VeskObject> object);
    // Shortens the list; a larger length changes nothing.
    void setLength(size_t length);

    // Called when one of its objects was detached.
    void invalidate();

private:
    void checkAndLink(const std::shared_ptr<VeskObject>& object);

    VeskImpl* _database;
    std::string _boxName;
    std::vector<Key> _storedKeys;
    std::optional<Objects> _contents;
    std::weak_ptr<BoxBaseImpl> _box;
    bool _invalidated = false;
};

using VeskList = VeskListImpl;

}  // namespace vesk
