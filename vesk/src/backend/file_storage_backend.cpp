#include "backend/file_storage_backend.h"

#include "backend/frame_io_helper.h"
#include "io/buffered_file_reader.h"
#include "io/buffered_file_writer.h"
#include "vesk/vesk_error.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>

namespace vesk {
namespace {

// A box closing in another process deletes its lock file while still holding the lock; a
// lock taken on the file just before that deletion guards nothing, so it is taken again.
constexpr int kLockAttempts = 100;

bool namesSameFile(const FileHandle& handle, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(handle.fd(), &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The time of day in UTC as "20261217T031500Z": sortable, and without the colons that some
// file systems refuse in names.
std::string utcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

void failCompaction() {
    throw VeskError("Could not compact box: Unexpected EOF.");
}

}  // namespace

FileStorageBackend::FileStorageBackend(std::string path, std::string lockPath)
    : _path(std::move(path)), _lockPath(std::move(lockPath)) {}

FileStorageBackend::~FileStorageBackend() {
    close();
}

std::string FileStorageBackend::compactedPath() const {
    return _path.substr(0, _path.size() - 5) + ".veskc";
}

void FileStorageBackend::lock() {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        _lockHandle = FileHandle(_lockPath, O_WRONLY | O_CREAT | O_TRUNC);
        int result;
        do {
            result = ::flock(_lockHandle.fd(), LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            const int error = errno;
            _lockHandle.close();
            throw FileSystemError("Cannot lock", _lockPath, error);
        }
        if (namesSameFile(_lockHandle, _lockPath)) {
            _lockHeld = true;
            return;
        }
    }
    _lockHandle.close();
    throw FileSystemError("Cannot lock", _lockPath, EAGAIN);
}

void FileStorageBackend::open() {
    _readHandle = FileHandle(_path, O_RDONLY);
    _writeHandle = FileHandle(_path, O_WRONLY);
    _writeOffset = _writeHandle.size();
}

std::optional<BoxRecovery> FileStorageBackend::initialize(const TypeRegistryImpl& registry,
                                                          Keystore& keystore, VeskImpl* database) {
    const FileContents contents = _readHandle.readAll();
    const FrameScan scan =
        FrameIoHelper::framesFromBytes(contents.view(), keystore, registry, database);
    if (!scan.damaged()) {
        return std::nullopt;
    }
    std::cout << "Recovering corrupted box." << std::endl;
    BoxRecovery recovery;
    recovery.path = _path;
    recovery.droppedBytes = static_cast<int64_t>(scan.fileSize - scan.keptBytes());
    if (scan.onlyTornTail()) {
        _writeOffset = static_cast<int64_t>(scan.keptBytes());
        _writeHandle.truncate(_writeOffset);
        return recovery;
    }
    recovery.damagedCopy = writeDamagedCopy(contents.view());
    try {
        FileHandle rewritten(compactedPath(), O_WRONLY | O_CREAT | O_TRUNC);
        BufferedFileWriter writer(rewritten);
        for (const FrameScan::Range& range : scan.kept) {
            writer.write(contents.view().subspan(range.start, range.end - range.start));
        }
        writer.flush();
        rewritten.sync();
    } catch (...) {
        // The box file is untouched; the open fails and the next one tries again.
        std::remove(compactedPath().c_str());
        throw;
    }
    replaceWithCompactedFile();
    syncFolder();
    return recovery;
}

std::string FileStorageBackend::writeDamagedCopy(std::span<const uint8_t> contents) const {
    const std::string base = _path + ".damaged-" + utcTimestamp();
    std::string copyPath = base;
    FileHandle copy;
    // Boxes damaged again within the same second get numbered copies.
    for (int number = 1; !copy.isOpen(); ++number) {
        try {
            copy = FileHandle(copyPath, O_WRONLY | O_CREAT | O_EXCL);
        } catch (const FileSystemError& error) {
            if (error.errorNumber() != EEXIST) {
                throw;
            }
            copyPath = base + "-" + std::to_string(number);
        }
    }
    try {
        // The copy holds whatever the box held, secrets included: for the owner only.
        if (::fchmod(copy.fd(), 0600) != 0) {
            throw FileSystemError("Cannot change the mode of", copyPath, errno);
        }
        copy.write(contents);
        copy.sync();
    } catch (...) {
        copy.close();
        std::remove(copyPath.c_str());
        throw;
    }
    return copyPath;
}

void FileStorageBackend::writeFrames(std::span<const uint8_t> block,
                                     const std::vector<FramePtr>& frames) {
    if (_tailNeedsCut) {
        _writeHandle.truncate(_writeOffset);
        _tailNeedsCut = false;
    }
    try {
        _writeHandle.writeAt(block, _writeOffset);
    } catch (const FileSystemError&) {
        // A short write leaves part of the block behind; it must go before the next append,
        // or the next open would take it for damage between good frames.
        try {
            _writeHandle.truncate(_writeOffset);
        } catch (const FileSystemError&) {
            _tailNeedsCut = true;
        }
        throw;
    }
    for (const FramePtr& frame : frames) {
        frame->offset = _writeOffset;
        _writeOffset += frame->length;
    }
}

void FileStorageBackend::writeCompactedFile(const std::vector<FramePtr>& frames) {
    _readHandle.rewind();
    BufferedFileReader reader(_readHandle);
    FileHandle compacted(compactedPath(), O_WRONLY | O_CREAT | O_TRUNC);
    BufferedFileWriter writer(compacted);
    for (const FramePtr& frame : frames) {
        if (frame->offset == -1) {
            continue;
        }
        if (reader.offset() != frame->offset) {
            const auto gap = static_cast<size_t>(frame->offset - reader.offset());
            if (reader.remaining() < gap && reader.loadBytes(gap) < gap) {
                failCompaction();
            }
            reader.skip(gap);
        }
        const auto length = static_cast<size_t>(frame->length);
        if (reader.remaining() < length && reader.loadBytes(length) < length) {
            failCompaction();
        }
        writer.write(reader.view(length));
        reader.skip(length);
    }
    writer.flush();
    // The rename must not reach the disk before the frames it brings in.
    compacted.sync();
}

void FileStorageBackend::compact(std::vector<FramePtr> frames) {
    if (_compactionScheduled) {
        return;
    }
    _compactionScheduled = true;
    std::sort(frames.begin(), frames.end(),
              [](const FramePtr& a, const FramePtr& b) { return a->offset < b->offset; });
    try {
        writeCompactedFile(frames);
    } catch (...) {
        // The box file is untouched and stays in use. A partial copy would hold, until the
        // next open, disk space that the box's next appends may need (most of all when the
        // copy failed because the disk is full).
        std::remove(compactedPath().c_str());
        throw;
    }
    replaceWithCompactedFile();
    int64_t offset = 0;
    for (const FramePtr& frame : frames) {
        if (frame->offset == -1) {
            continue;
        }
        frame->offset = offset;
        offset += frame->length;
    }
    _compactionScheduled = false;
    syncFolder();
}

void FileStorageBackend::replaceWithCompactedFile() {
    _readHandle.close();
    _writeHandle.close();
    if (std::rename(compactedPath().c_str(), _path.c_str()) != 0) {
        throw FileSystemError("Cannot rename", compactedPath(), errno);
    }
    open();
}

void FileStorageBackend::syncFolder() const {
    syncDirectory(std::filesystem::path(_path).parent_path().string());
}

void FileStorageBackend::releaseLock() {
    if (_lockHeld) {
        // Deleted while still locked, so that no other process can lock this file in between
        // and then hold a lock on a file that no longer has a name.
        ::unlink(_lockPath.c_str());
        _lockHeld = false;
    }
    _lockHandle.close();
}

void FileStorageBackend::close() {
    _readHandle.close();
    _writeHandle.close();
    releaseLock();
}

}  // namespace vesk
