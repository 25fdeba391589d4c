#pragma once
// The files of one open box: the box file with a read handle and a write handle, and the
// lock file held locked while the box is open. Appends go to the box's write offset (the
// length of the file as far as the box knows), never through an append-mode handle, so that
// the bytes of a failed append can be cut off before the next one. Compaction copies the
// frames to keep, byte for byte, into "<name>.veskc", flushes it to disk and renames it over
// the box file.

#include "box/keystore.h"
#include "io/file_handle.h"
#include "vesk/binary/frame.h"
#include "vesk/box/box_recovery.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vesk {

class TypeRegistryImpl;
class VeskImpl;

class FileStorageBackend {
public:
    FileStorageBackend(std::string path, std::string lockPath);
    // Releases whatever is still open, as `close` does.
    ~FileStorageBackend();
    FileStorageBackend(const FileStorageBackend&) = delete;
    FileStorageBackend& operator=(const FileStorageBackend&) = delete;

    // Takes the lock file, without waiting; fails when another process holds it.
    void lock();
    // Opens the read and write handles and sets the write offset to the file's length.
    void open();
    // Reads the box file into the keystore, with every frame that reads whole (see
    // FrameIoHelper). Object-reference lists read from it resolve their box in `database`.
    // A damaged file is repaired and the repair returned: what an append cut short left at
    // the end is cut off; any other damage has the whole file copied to
    // "<name>.vesk.damaged-<UTC time>" (mode 0600) and the good frames written afresh,
    // through the compaction file, so that the next open reads them without searching.
    std::optional<BoxRecovery> initialize(const TypeRegistryImpl& registry, Keystore& keystore,
                                          VeskImpl* database = nullptr);

    // Appends the encoded frames of one call with one write and gives the frames their
    // offsets; on failure nothing of the block stays in the file.
    void writeFrames(std::span<const uint8_t> block, const std::vector<FramePtr>& frames);
    // Keeps exactly `frames` (those with an offset) in their file order. When the copy
    // fails, the box file stays in use, the partial copy is deleted and no compaction runs
    // again until the box is next opened.
    void compact(std::vector<FramePtr> frames);
    // Closes the handles and, when this box holds the lock, deletes the lock file.
    void close();

    const std::string& path() const { return _path; }
    std::string compactedPath() const;
    int64_t writeOffset() const { return _writeOffset; }
    bool compactionScheduled() const { return _compactionScheduled; }

private:
    // Copies the frames raw into the compacted file and flushes it to disk.
    void writeCompactedFile(const std::vector<FramePtr>& frames);
    // Returns the copy's path.
    std::string writeDamagedCopy(std::span<const uint8_t> contents) const;
    // Renames the compaction file over the box file and opens it.
    void replaceWithCompactedFile();
    void syncFolder() const;
    void releaseLock();

    std::string _path;
    std::string _lockPath;
    FileHandle _readHandle;
    FileHandle _writeHandle;
    FileHandle _lockHandle;
    bool _lockHeld = false;
    int64_t _writeOffset = 0;
    // The file may hold bytes past the write offset that a failed append left behind.
    bool _tailNeedsCut = false;
    bool _compactionScheduled = false;
};

}  // namespace vesk
