/*
 * Carries out a box's operations on two stores: the keystore, which answers reads from memory, and
 * the backend, which owns the file. Puts and deletes become frames and all pass through `write`,
 * which encodes them, applies them to the index, appends them to the file and then commits or
 * cancels the index change. A committed write may set off a compaction. A backend must be attached
 * before `initialize`, `path` or a write that reaches the file.
 */
#include "vesk/box/box_base_impl.h"

#include "backend/file_storage_backend.h"
#include "box/keystore.h"
#include "vesk/binary/binary_writer.h"
#include "vesk/vesk_error.h"
#include "vesk/vesk_impl.h"

#include <iostream>

namespace vesk {

// With 61 deleted entries, 400 live ones give a ratio of 0.1525 and compaction, while 500 give
// 0.122 and none. For zero live entries the floating-point division gives infinity or NaN instead
// of trapping, and the count of deleted entries still has to pass 60.
bool defaultCompactionStrategy(int64_t entries, int64_t deletedEntries) {
    const double ratio = static_cast<double>(deletedEntries) / static_cast<double>(entries);
    return deletedEntries > 60 && ratio > 0.15;
}

// The keystore gets `this` before the box is fully built, which works because its constructor only
// stores the pointer.
BoxBaseImpl::BoxBaseImpl(std::string name, VeskImpl& database, const std::type_info& valueType)
    : _name(std::move(name)),
      _database(database),
      _valueType(valueType),
      _keystore(std::make_unique<Keystore>(this)) {}

BoxBaseImpl::~BoxBaseImpl() = default;

const std::string& BoxBaseImpl::path() const {
    return _backend->path();
}

void BoxBaseImpl::attachBackend(std::unique_ptr<FileStorageBackend> backend) {
    _backend = std::move(backend);
}

std::optional<BoxRecovery> BoxBaseImpl::initialize() {
    std::optional<BoxRecovery> recovery = _backend->initialize(_database, *_keystore, &_database);
    if (recovery) {
        recovery->box = _name;
    }
    return recovery;
}

void BoxBaseImpl::checkOpen() const {
    if (!_open) {
        throw VeskError("Box has already been closed.");
    }
}

void BoxBaseImpl::putValue(const Key& key, Value value) {
    write({makeFrame(key, std::move(value))});
}

void BoxBaseImpl::putAllValues(std::vector<std::pair<Key, Value>> entries) {
    std::vector<FramePtr> frames;
    frames.reserve(entries.size());
    // Keys are copied and values moved out of `entries`. If a key occurs twice, both frames are
    // written in order and the later one stays in the index.
    for (auto& [key, value] : entries) {
        frames.push_back(makeFrame(key, std::move(value)));
    }
    write(frames);
}

void BoxBaseImpl::deleteKey(const Key& key) {
    deleteAll({key});
}

void BoxBaseImpl::deleteAll(const std::vector<Key>& keys) {
    std::vector<FramePtr> frames;
    for (const Key& key : keys) {
        // Absent keys get no deletion frame, so deleting them adds nothing to the file.
        if (_keystore->containsKey(key)) {
            frames.push_back(makeDeletionFrame(key));
        }
    }
    write(frames);
}

namespace {

// Lends a box's spare writer to one write and takes it back afterwards; a write made by a
// record adapter while another one encodes finds none and gets a writer of its own.
class LentWriter {
public:
    // Moving out of `spare` leaves it null, which is how a nested write knows to make its own
    // writer. The clear drops the bytes of the previous write.
    LentWriter(std::unique_ptr<BinaryWriter>& spare, const TypeRegistryImpl& registry)
        : _spare(spare),
          _writer(spare ? std::move(spare) : std::make_unique<BinaryWriter>(registry)) {
        _writer->clear();
    }
    // A nested write hands its writer back first; the outer one then replaces it, so a single
    // spare remains.
    ~LentWriter() { _spare = std::move(_writer); }
    LentWriter(const LentWriter&) = delete;
    LentWriter& operator=(const LentWriter&) = delete;

    BinaryWriter* operator->() const { return _writer.get(); }

private:
    std::unique_ptr<BinaryWriter>& _spare;
    std::unique_ptr<BinaryWriter> _writer;
};

}  // namespace

void BoxBaseImpl::write(const std::vector<FramePtr>& frames) {
    checkOpen();
    {
        const LentWriter writer(_spareWriter, _database);
        // Everything that can fail short of the disk fails here, before the index changes.
        for (const FramePtr& frame : frames) {
            // The index will share these frame objects, so the length set here is also seen there.
            frame->length = writer->writeFrame(*frame);
        }
        // False means the call changed nothing, as for an empty batch, so there is nothing to
        // append or commit.
        if (!_keystore->beginTransaction(frames)) {
            return;
        }
        try {
            _backend->writeFrames(writer->toBytes(), frames);
        } catch (...) {
            // Takes the call's changes out of the index again, so reads don't return values whose
            // append failed.
            _keystore->cancelTransaction();
            throw;
        }
    }
    // The inner scope has ended, so the spare writer is back in place before a compaction starts.
    _keystore->commitTransaction();
    performCompactionIfNeeded();
}

// The write that asked for the compaction is committed and stays readable, so it succeeds;
// a compaction that fails is reported as a diagnostic line and leaves the box file in use.
void BoxBaseImpl::performCompactionIfNeeded() {
    if (!defaultCompactionStrategy(static_cast<int64_t>(_keystore->length()),
                                   _keystore->deletedEntries())) {
        return;
    }
    try {
        compact();
    } catch (const std::exception& error) {
        std::cout << error.what() << std::endl;
    }
}

// A missing key yields a default `Value` and no error; `containsKey` tells whether the key is
// stored.
Value BoxBaseImpl::getValue(const Key& key) const {
    checkOpen();
    const FramePtr frame = _keystore->get(key);
    return frame ? frame->value : Value();
}

std::vector<Value> BoxBaseImpl::valueList() const {
    checkOpen();
    return _keystore->getValues();
}

bool BoxBaseImpl::containsKey(const Key& key) const {
    checkOpen();
    return _keystore->containsKey(key);
}

size_t BoxBaseImpl::length() const {
    checkOpen();
    return _keystore->length();
}

void BoxBaseImpl::compact() {
    checkOpen();
    if (_keystore->deletedEntries() == 0) {
        return;
    }
    _backend->compact(_keystore->committedFrames());
    // Runs only after the backend has returned normally. If it throws, the count stays as it was
    // and a later write can ask for compaction again.
    _keystore->resetDeletedEntries();
}

void BoxBaseImpl::close() {
    if (!_open) {
        return;
    }
    // Cleared first, so a repeated call returns at once and other operations fail from here on.
    _open = false;
    _database.unregisterBox(_name);
    // A box can be closed before a backend was attached.
    if (_backend) {
        _backend->close();
    }
}

}  // namespace vesk
