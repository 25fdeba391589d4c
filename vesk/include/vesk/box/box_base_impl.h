#pragma once
// A box: a persistent map from keys to values, kept whole in memory and backed by one box
// file. Reads are answered from memory. A write changes memory and appends its frames to the
// file with one write before it returns; when the append fails, memory is put back as it was
// and the write throws. A write that fails before the append (a key outside its limits, a
// value that cannot be encoded, an object already stored elsewhere) changes nothing.
// After each successful write the box compacts its file when
// `defaultCompactionStrategy` says so.
//
// Callers use a box as `Box<T>` (box.h), which adds typed values to this class; they name
// BoxBaseImpl only to hold a box whatever its value type (to close or compact it, or to
// keep a weak reference to it).
//
// `BoxBaseImpl` holds everything that does not depend on the value type; `Box<T>` adds the
// typed operations.

#include "vesk/binary/frame.h"
#include "vesk/binary/key.h"
#include "vesk/binary/value.h"
#include "vesk/box/box_recovery.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace vesk {

class BinaryWriter;
class FileStorageBackend;
class Keystore;
class VeskImpl;

// True when the file should be compacted: more than 60 obsolete frames that make up more
// than 15% of the keys (with no keys left, any 61 obsolete frames).
bool defaultCompactionStrategy(int64_t entries, int64_t deletedEntries);

class BoxBaseImpl : public std::enable_shared_from_this<BoxBaseImpl> {
public:
    BoxBaseImpl(std::string name, VeskImpl& database, const std::type_info& valueType);
    virtual ~BoxBaseImpl();
    BoxBaseImpl(const BoxBaseImpl&) = delete;
    BoxBaseImpl& operator=(const BoxBaseImpl&) = delete;

    // The lower-cased box name.
    const std::string& name() const { return _name; }
    bool isOpen() const { return _open; }
    // The box file.
    const std::string& path() const;
    const std::type_info& valueType() const { return _valueType; }

    void putValue(const Key& key, Value value);
    void putAllValues(std::vector<std::pair<Key, Value>> entries);
    // The value, or null when the key is absent.
    Value getValue(const Key& key) const;
    // Every value in key order: integer keys ascending, then string keys by UTF-16 code units.
    std::vector<Value> valueList() const;
    bool containsKey(const Key& key) const;
    size_t length() const;
    bool isEmpty() const { return length() == 0; }

    // Deletes the keys the box holds at the call (one deletion frame each); absent keys
    // write nothing.
    void deleteKey(const Key& key);
    void deleteAll(const std::vector<Key>& keys);

    // Copies the live frames into a fresh file; nothing happens without obsolete frames.
    void compact();
    // Closes the file and deletes the lock file; later calls fail with `VeskError` "Box has
    // already been closed.". Closing again does nothing.
    void close();

    // `VeskError` "Box has already been closed." once the box is closed.
    void checkOpen() const;

    // The index, for tests and tools.
    const Keystore& keystore() const { return *_keystore; }

    // Opening, in the order the database calls them.
    void attachBackend(std::unique_ptr<FileStorageBackend> backend);
    // The repair of a damaged file, when there was one.
    std::optional<BoxRecovery> initialize();

private:
    void write(const std::vector<FramePtr>& frames);
    void performCompactionIfNeeded();

    std::string _name;
    VeskImpl& _database;
    const std::type_info& _valueType;
    std::unique_ptr<Keystore> _keystore;
    std::unique_ptr<FileStorageBackend> _backend;
    // The encoder of the last write, kept for the next so that a put allocates no buffer.
    std::unique_ptr<BinaryWriter> _spareWriter;
    bool _open = true;
};

}  // namespace vesk
