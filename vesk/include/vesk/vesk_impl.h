#pragma once
// The database: one process-wide instance, `Vesk()`, through which the application sets the
// home folder, registers its record adapters and opens boxes by name. It is the type
// registry too; the built-in date-time and big-integer adapters are registered when it is
// created. Box names are case-insensitive: "Hosts" and "hosts" are the box stored in
// "hosts.vesk".
//
// Callers use it through `Vesk()` (init, registerAdapter, openBox, box); tests start afresh
// with resetInstance.

#include "vesk/box/box.h"
#include "vesk/box/box_recovery.h"
#include "vesk/registry/type_registry_impl.h"
#include "vesk/vesk_error.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vesk {

class BackendManager;

class VeskImpl : public TypeRegistryImpl {
public:
    VeskImpl();
    // Closes every box still open.
    ~VeskImpl() override;
    VeskImpl(const VeskImpl&) = delete;
    VeskImpl& operator=(const VeskImpl&) = delete;

    // The process-wide database, created on first use.
    static VeskImpl& instance();
    // Closes the process-wide database's boxes and drops it, so that the next `instance()`
    // starts afresh (for tests; boxes taken from it before stay closed).
    static void resetInstance();

    // Where later opens put their files. Opens and checks nothing.
    void init(std::string homeDirectory);
    const std::optional<std::string>& homeDirectory() const { return _homeDirectory; }

    // Told about every box file that an open found damaged and repaired, after the box has
    // opened (see BoxRecovery); unset by an empty function.
    using RecoveryListener = std::function<void(const BoxRecovery&)>;
    void setRecoveryListener(RecoveryListener listener) { _recoveryListener = std::move(listener); }

    // The open box of that name, opened first when it is not open: the files are prepared
    // and locked and the box file is read (repairing damage, see FileStorageBackend). Fails with
    // the error of the step that failed, with nothing left open; a later open starts afresh.
    template <BoxValueType T>
    std::shared_ptr<Box<T>> openBox(std::string_view name) {
        openBoxBase(name, [this](std::string lowerName) {
            return std::make_shared<Box<T>>(std::move(lowerName), *this);
        });
        return box<T>(name);
    }

    // The open box; `VeskError` "Box not found. Open it with Vesk.openBox() first." when it is
    // not open, "The box \"<name>\" is already open and of type Box<<type>>." when it was
    // opened for another value type.
    template <BoxValueType T>
    std::shared_ptr<Box<T>> box(std::string_view name) const {
        return std::static_pointer_cast<Box<T>>(checkedBox(name, typeid(T)));
    }

    bool isBoxOpen(std::string_view name) const;
    // The open box of that name whatever its value type, or null.
    std::shared_ptr<BoxBaseImpl> getBoxUnchecked(std::string_view name) const;
    // Forgets the box (called by its `close`).
    void unregisterBox(std::string_view name);

private:
    using BoxFactory = std::function<std::shared_ptr<BoxBaseImpl>(std::string lowerName)>;

    void openBoxBase(std::string_view name, const BoxFactory& makeBox);
    std::shared_ptr<BoxBaseImpl> checkedBox(std::string_view name,
                                            const std::type_info& valueType) const;

    std::map<std::string, std::shared_ptr<BoxBaseImpl>> _boxes;
    std::set<std::string> _boxesBeingOpened;
    std::optional<std::string> _homeDirectory;
    std::unique_ptr<BackendManager> _manager;
    RecoveryListener _recoveryListener;
};

// The process-wide database.
inline VeskImpl& Vesk() {
    return VeskImpl::instance();
}

}  // namespace vesk
