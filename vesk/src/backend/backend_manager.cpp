#include "backend/backend_manager.h"

#include "vesk/vesk_error.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace vesk {
namespace {

bool exists(const std::string& path) {
    std::error_code error;
    const bool found = std::filesystem::exists(path, error);
    if (error) {
        throw FileSystemError("Cannot look for", path, error.value());
    }
    return found;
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
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            throw FileSystemError("Cannot create", folder, error.value());
        }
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
