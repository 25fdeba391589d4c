/*
 * Walks a gzip-compressed tar through one libarchive handle, opened by the constructor and freed
 * by the destructor. next() moves the handle to the following header and readData() streams the
 * body of that entry, so the two share one position and must be called in that order. Both go on
 * after ARCHIVE_WARN and turn other failures into ArchiveError through fail().
 */
#include "platform/archive/tar_gz_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <string>

namespace {

constexpr std::size_t kReadBlock = 64 * 1024;

}  // namespace

TarGzReader::TarGzReader(const QByteArray& path) : _archive(archive_read_new()) {
    archive_read_support_filter_gzip(_archive);
    archive_read_support_format_tar(_archive);
    if (archive_read_open_filename(_archive, path.constData(), kReadBlock) != ARCHIVE_OK) {
        const std::string message =
            "cannot open the archive: " + std::string(archive_error_string(_archive) != nullptr
                                                          ? archive_error_string(_archive)
                                                          : "unknown error");
        // A constructor that throws gets no destructor call, so the handle is freed here, after
        // the message has been copied out of it.
        archive_read_free(_archive);
        throw ArchiveError(message);
    }
}

TarGzReader::~TarGzReader() {
    archive_read_free(_archive);
}

void TarGzReader::fail(const char* what) {
    const char* detail = archive_error_string(_archive);
    throw ArchiveError(std::string(what) + ": " + (detail != nullptr ? detail : "unknown error"));
}

std::optional<TarGzReader::Entry> TarGzReader::next() {
    archive_entry* entry = nullptr;
    const int result = archive_read_next_header(_archive, &entry);
    if (result == ARCHIVE_EOF) {
        return std::nullopt;
    }
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN) {
        fail("broken archive");
    }
    Entry read;
    const char* name = archive_entry_pathname(entry);
    read.name = name != nullptr ? QByteArray(name) : QByteArray();
    // A hard link can carry a regular file's type, so links are tested first and keep the default
    // kind.
    const bool link =
        archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr;
    if (!link && archive_entry_filetype(entry) == AE_IFDIR) {
        read.kind = Kind::Directory;
    } else if (!link && archive_entry_filetype(entry) == AE_IFREG) {
        read.kind = Kind::RegularFile;
    }
    return read;
}

void TarGzReader::readData(const std::function<void(const char*, std::size_t, qint64)>& sink) {
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int result = archive_read_data_block(_archive, &block, &size, &offset);
        if (result == ARCHIVE_EOF) {
            return;
        }
        if (result != ARCHIVE_OK && result != ARCHIVE_WARN) {
            fail("broken archive");
        }
        // The block belongs to libarchive and lasts only until the next read, so the sink has to
        // use or copy it before returning.
        sink(static_cast<const char*>(block), size, qint64(offset));
    }
}
