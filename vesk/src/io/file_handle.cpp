/*
 * Wraps the POSIX calls on one descriptor that the handle owns. Opening tightens a file's mode,
 * moving hands the descriptor over and leaves -1 behind, and destruction or close() gives it back.
 * read() and write() share the descriptor's position, which rewind() resets, while readAll() and
 * writeAt() work at explicit offsets and leave it alone. Partial transfers are continued until the
 * request is done, the file ends or a call fails.
 */
#include "io/file_handle.h"

#include "vesk/vesk_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vesk {
namespace {

constexpr mode_t kOwnerOnlyFile = 0600;
constexpr mode_t kGroupAndOthersBits = 0077;
// Masking with the owner bits keeps what the owner had: 0644 becomes 0600 and 0755 becomes 0700.
constexpr mode_t kOwnerBits = 0700;

// A file of another owner's stays as it is (fchmod refuses); its contents are still read.
void closeToOthers(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) == 0 && (status.st_mode & kGroupAndOthersBits) != 0) {
        (void)::fchmod(fd, status.st_mode & kOwnerBits);
    }
}

}  // namespace

FileHandle::FileHandle(const std::string& path, int flags) : _path(path) {
    const bool file = (flags & O_DIRECTORY) == 0;
    // A directory may be reached through a link; only files are refused when their last path
    // component is one.
    const int openFlags = flags | O_CLOEXEC | (file ? O_NOFOLLOW : 0);
    do {
        // The mode counts only when this call creates the file, so an existing file keeps its own
        // mode until closeToOthers() below.
        _fd = ::open(path.c_str(), openFlags, kOwnerOnlyFile);
    } while (_fd < 0 && errno == EINTR);
    if (_fd < 0) {
        throw FileSystemError("Cannot open", path, errno);
    }
    if (file) {
        closeToOthers(_fd);
    }
}

// The source is left with -1, so its destructor closes nothing.
FileHandle::FileHandle(FileHandle&& other) noexcept
    : _fd(std::exchange(other._fd, -1)), _path(std::move(other._path)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // Without this check a self-move would close the descriptor it is about to keep.
    if (this != &other) {
        close();
        _fd = std::exchange(other._fd, -1);
        _path = std::move(other._path);
    }
    return *this;
}

void FileHandle::close() {
    if (_fd >= 0) {
        ::close(_fd);
        // Makes a second close() do nothing; otherwise it could close an unrelated file that was
        // given the same number.
        _fd = -1;
    }
}

int64_t FileHandle::size() const {
    struct stat status {};
    if (::fstat(_fd, &status) != 0) {
        throw FileSystemError("Cannot read the size of", _path, errno);
    }
    return status.st_size;
}

// The size is taken once: bytes appended meanwhile are left out, and if the file shrinks,
// contents.size ends up below the size allocated.
FileContents FileHandle::readAll() const {
    const auto size = static_cast<size_t>(this->size());
    FileContents contents{std::make_unique_for_overwrite<uint8_t[]>(size), 0};
    while (contents.size < size) {
        const ssize_t count = ::pread(_fd, contents.bytes.get() + contents.size,
                                      size - contents.size, static_cast<off_t>(contents.size));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throw FileSystemError("Cannot read", _path, errno);
        }
        if (count == 0) {
            break;
        }
        contents.size += static_cast<size_t>(count);
    }
    return contents;
}

size_t FileHandle::read(uint8_t* into, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(_fd, into + done, count - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw FileSystemError("Cannot read", _path, errno);
        }
        if (got == 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    return done;
}

void FileHandle::rewind() {
    if (::lseek(_fd, 0, SEEK_SET) < 0) {
        throw FileSystemError("Cannot seek in", _path, errno);
    }
}

void FileHandle::write(std::span<const uint8_t> bytes) {
    // write(2) may take fewer bytes than offered, so the span is cut by what was taken: 100 bytes
    // with 60 taken leaves 40 for the next pass. After a failure, the part already written stays
    // in the file.
    while (!bytes.empty()) {
        const ssize_t count = ::write(_fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throw FileSystemError("Cannot write", _path, errno);
        }
        bytes = bytes.subspan(static_cast<size_t>(count));
    }
}

void FileHandle::writeAt(std::span<const uint8_t> bytes, int64_t offset) {
    while (!bytes.empty()) {
        const ssize_t count = ::pwrite(_fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throw FileSystemError("Cannot write", _path, errno);
        }
        bytes = bytes.subspan(static_cast<size_t>(count));
        // pwrite(2) does not advance the position, so the offset has to follow the span.
        offset += count;
    }
}

void FileHandle::truncate(int64_t length) {
    int result;
    do {
        result = ::ftruncate(_fd, static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        throw FileSystemError("Cannot truncate", _path, errno);
    }
}

void FileHandle::sync() {
    int result;
    do {
        result = ::fsync(_fd);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        throw FileSystemError("Cannot flush", _path, errno);
    }
}

void syncDirectory(const std::string& path) {
    FileHandle directory(path, O_RDONLY | O_DIRECTORY);
    directory.sync();
}

}  // namespace vesk
