#pragma once
// An open file descriptor that closes itself. Every failure raises `FileSystemError` naming
// the operation and the path; interrupted calls are retried.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace vesk {

// The bytes of a whole file. They are not zeroed before the file is read into them: a box
// file is read whole at every open.
struct FileContents {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;

    std::span<const uint8_t> view() const { return {bytes.get(), size}; }
};

class FileHandle {
public:
    FileHandle() = default;
    // open(2) with O_CLOEXEC added. A file (anything but O_DIRECTORY) is opened without
    // following a link at its name (O_NOFOLLOW), created with mode 0600, and an existing one
    // that group or others may use is closed to them, as far as its owner may: box files hold
    // records that other local users must not read.
    FileHandle(const std::string& path, int flags);
    ~FileHandle() { close(); }
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool isOpen() const { return _fd >= 0; }
    int fd() const { return _fd; }
    const std::string& path() const { return _path; }
    // Closing never fails: what close(2) reports cannot be acted upon.
    void close();

    int64_t size() const;
    FileContents readAll() const;
    // Reads from the current position until `count` bytes or the end; returns the count read.
    size_t read(uint8_t* into, size_t count);
    void rewind();
    void write(std::span<const uint8_t> bytes);
    void writeAt(std::span<const uint8_t> bytes, int64_t offset);
    void truncate(int64_t length);
    void sync();

private:
    int _fd = -1;
    std::string _path;
};

// Flushes a folder's entries (a rename inside it) to disk.
void syncDirectory(const std::string& path);

}  // namespace vesk
