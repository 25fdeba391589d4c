/*
 * Keeps the open boxes under lowercased names and the rules for opening them. openBoxBase()
 * reserves the name, opens a backend, has the factory make the box, attaches the backend and
 * initializes the box; only then does the box enter the map that the lookups read. The destructor
 * closes whatever is still open and relies on close() to take each box out of that map.
 */
#include "vesk/vesk_impl.h"

#include "adapters/built_in_adapters.h"
#include "backend/backend_manager.h"
#include "util/type_name.h"
#include "util/utf8.h"

namespace vesk {
namespace {

std::unique_ptr<VeskImpl>& processWideInstance() {
    // Created on first use, which avoids depending on the order in which globals are initialized.
    static std::unique_ptr<VeskImpl> instance;
    return instance;
}

}  // namespace

VeskImpl::VeskImpl() {
    registerBuiltInAdapters(*this);
}

VeskImpl::~VeskImpl() {
    while (!_boxes.empty()) {
        // Hold the box: closing it takes it out of the map.
        const std::shared_ptr<BoxBaseImpl> box = _boxes.begin()->second;
        box->close();
    }
}

VeskImpl& VeskImpl::instance() {
    std::unique_ptr<VeskImpl>& instance = processWideInstance();
    if (!instance) {
        instance = std::make_unique<VeskImpl>();
    }
    return *instance;
}

void VeskImpl::resetInstance() {
    processWideInstance().reset();
}

void VeskImpl::init(std::string homeDirectory) {
    _homeDirectory = std::move(homeDirectory);
    _manager = std::make_unique<BackendManager>();
}

void VeskImpl::openBoxBase(std::string_view name, const BoxFactory& makeBox) {
    // Only ASCII letters are folded, so "Users" and "users" are one box.
    const std::string lowerName = toLowerAscii(name);
    // An open box is kept whatever its value type; checkedBox() is where a wrong type is reported.
    if (_boxes.contains(lowerName)) {
        return;
    }
    // Opening is synchronous, so a second open of the name can only come from inside this
    // one (a record adapter reading the box): the box is not ready to be used yet.
    if (_boxesBeingOpened.contains(lowerName)) {
        throw VeskError("The box \"" + lowerName + "\" is still being opened.");
    }
    _boxesBeingOpened.insert(lowerName);
    std::shared_ptr<BoxBaseImpl> box;
    std::optional<BoxRecovery> recovery;
    try {
        // Opening works without init(); the home directory is then whatever the member holds.
        if (!_manager) {
            _manager = std::make_unique<BackendManager>();
        }
        auto backend = _manager->open(lowerName, _homeDirectory);
        box = makeBox(lowerName);
        box->attachBackend(std::move(backend));
        recovery = box->initialize();
    } catch (...) {
        // Released before the error goes on, or each later attempt would be refused as still being
        // opened.
        _boxesBeingOpened.erase(lowerName);
        if (box) {
            box->close();
        }
        throw;
    }
    _boxesBeingOpened.erase(lowerName);
    // The box is in the map before the listener runs, so the listener can already look it up.
    _boxes.emplace(lowerName, std::move(box));
    if (recovery && _recoveryListener) {
        _recoveryListener(*recovery);
    }
}

std::shared_ptr<BoxBaseImpl> VeskImpl::checkedBox(std::string_view name,
                                                  const std::type_info& valueType) const {
    // The map is keyed by lowercased names, so each lookup has to fold its argument the same way.
    const std::string lowerName = toLowerAscii(name);
    const auto found = _boxes.find(lowerName);
    if (found == _boxes.end()) {
        throw VeskError("Box not found. Open it with Vesk.openBox() first.");
    }
    // The types must match exactly; a related type is refused as well.
    if (found->second->valueType() != valueType) {
        throw VeskError("The box \"" + lowerName + "\" is already open and of type Box<" +
                        typeName(found->second->valueType()) + ">.");
    }
    return found->second;
}

bool VeskImpl::isBoxOpen(std::string_view name) const {
    return _boxes.contains(toLowerAscii(name));
}

std::shared_ptr<BoxBaseImpl> VeskImpl::getBoxUnchecked(std::string_view name) const {
    const auto found = _boxes.find(toLowerAscii(name));
    return found == _boxes.end() ? nullptr : found->second;
}

// Clears both records of the name, so it also fits a box that closes while it is being opened. An
// unknown name does nothing.
void VeskImpl::unregisterBox(std::string_view name) {
    const std::string lowerName = toLowerAscii(name);
    _boxes.erase(lowerName);
    _boxesBeingOpened.erase(lowerName);
}

}  // namespace vesk
