#include "backend/backend_manager.h"

#include "vesk/vesk_error.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace vesk {
namespace {

constexpr mode_t kPrivateFolderMode = 0700;

bool exists(const std::string& path) {
    std::error_code error;
    const bool found = std::filesystem::exists(path, error);
    if (error) {
        throw FileSystemError("Cannot look for", path, error.value());
    }
    return found;
}

// The boxes' folder, with its missing parents; the folder itself is the owner's alone (0700),
// and one that group or others may enter is closed to them. A link to the folder (a moved
// folder) is followed: what counts is the folder the boxes are in.
void makePrivateFolder(const std::string& folder) {
    const std::filesystem::path path(folder);
    std::error_code error;
    if (path.has_parent_path() && path.parent_path() != path) {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            throw FileSystemError("Cannot create", path.parent_path().string(), error.value());
        }
    }
    if (::mkdir(folder.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
        throw FileSystemError("Cannot create", folder, errno);
    }
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) {
        throw FileSystemError("Cannot create", folder, errno);
    }
    if (!S_ISDIR(status.st_mode)) {
        throw FileSystemError("Cannot create", folder, ENOTDIR);
    }
    if ((status.st_mode & 0077) != 0) {
        // Another owner's folder stays as it is; it opens as before.
        (void)::chmod(folder.c_str(), status.st_mode & kPrivateFolderMode);
    }
}

}  // namespace

std::unique_ptr<FileStorageBackend> BackendManager::open(
    const std::string& name, const std::optional<std::string>& homeDirectory) {
    if (!homeDirectory || homeDirectory->empty()) {
        throw VeskError("You need to initialize Vesk or provide a path to store the box.");
    }
    std::string folder = *homeDirectory;
    if (folder.back() == kPathDelimiter) {
        folder.pop_back();
    }
    if (!folder.empty()) {
        makePrivateFolder(folder);
    }
    const std::string base = folder + kPathDelimiter + name;
    auto backend = std::make_unique<FileStorageBackend>(base + ".vesk", base + ".lock");
    // Locked before anything else is touched: the files of a box that another process has
    // open (its compaction file among them) are that process's alone.
    backend->lock();
    findVeskFileAndCleanUp(name, folder);
    backend->open();
    return backend;
}

std::string BackendManager::findVeskFileAndCleanUp(const std::string& name,
                                                   const std::string& folder) {
    const std::string base = folder + kPathDelimiter + name;
    const std::string boxFile = base + ".vesk";
    const std::string compactedFile = base + ".veskc";
    if (exists(boxFile)) {
        if (exists(compactedFile) && std::remove(compactedFile.c_str()) != 0) {
            throw FileSystemError("Cannot delete", compactedFile, errno);
        }
        return boxFile;
    }
    if (exists(compactedFile)) {
        std::cout << "Restoring compacted file." << std::endl;
        if (std::rename(compactedFile.c_str(), boxFile.c_str()) != 0) {
            throw FileSystemError("Cannot rename", compactedFile, errno);
        }
        return boxFile;
    }
    FileHandle(boxFile, O_WRONLY | O_CREAT);
    return boxFile;
}

}  // namespace vesk
