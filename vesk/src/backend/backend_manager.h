#pragma once
// Prepares the files of a box in the home folder (a damaged tail is always repaired): "<name>.vesk"
// (the frames),
// "<name>.lock" (held locked while the box is open) and, only while a compaction runs or
// after one was cut short, "<name>.veskc".

#include "backend/file_storage_backend.h"

#include <memory>
#include <optional>
#include <string>

namespace vesk {

class BackendManager {
public:
    static constexpr char kPathDelimiter = '/';

    // Locks the box and chooses its file (see `findVeskFileAndCleanUp`); the backend comes
    // back open, not yet initialised. Fails with `VeskError` "You need to initialize Vesk or
    // provide a path to store the box." without a home folder.
    std::unique_ptr<FileStorageBackend> open(const std::string& name,
                                             const std::optional<std::string>& homeDirectory);

    // "<name>.vesk" when it exists (a leftover "<name>.veskc" is deleted); else a
    // "<name>.veskc" that a compaction finished but did not rename, renamed now; else a new
    // empty "<name>.vesk".
    std::string findVeskFileAndCleanUp(const std::string& name, const std::string& folder);
};

}  // namespace vesk
