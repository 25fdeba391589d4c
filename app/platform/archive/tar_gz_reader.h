#pragma once
// A gzip-compressed tar file read entry by entry, streamed from disk (libarchive): nothing
// is held in memory beyond the block in hand, and nothing is written anywhere. What to do
// with each entry's name and bytes is the caller's choice. Not thread-safe; one reader on
// one thread.

#include <QByteArray>

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>

struct archive;

class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TarGzReader {
public:
    enum class Kind { Directory, RegularFile, Other };
    struct Entry {
        QByteArray name;  // as stored, not checked
        Kind kind = Kind::Other;
    };

    // Throws ArchiveError when the file cannot be opened.
    explicit TarGzReader(const QByteArray& path);
    ~TarGzReader();
    TarGzReader(const TarGzReader&) = delete;
    TarGzReader& operator=(const TarGzReader&) = delete;

    // The next entry, or nothing at the end; throws ArchiveError on a broken archive. Hard
    // links and symbolic links are Other.
    std::optional<Entry> next();
    // The current entry's bytes, block by block, each at its offset in the file (a sparse
    // file leaves holes); throws ArchiveError on a broken archive.
    void readData(
        const std::function<void(const char* data, std::size_t size, qint64 offset)>& sink);

private:
    [[noreturn]] void fail(const char* what);

    archive* _archive;
};
