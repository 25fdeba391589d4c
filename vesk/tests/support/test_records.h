#pragma once
// A small application record for tests, stored the way the application stores its own: a
// field count, then per field its index and a typed value.

#include "vesk/binary/binary_reader.h"
#include "vesk/binary/binary_writer.h"
#include "vesk/registry/type_adapter.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace vesk::test {

// What a record reader raises for a field of the wrong kind.
class RecordTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class Kind>
Kind field(const std::map<int, Value>& values, int index) {
    const auto found = values.find(index);
    if (found == values.end() || !found->second.is<Kind>()) {
        throw RecordTypeError("field " + std::to_string(index) + " has the wrong kind");
    }
    return found->second.as<Kind>();
}

class NoteRecord : public VeskObject {
public:
    NoteRecord(std::string title, int64_t count) : title(std::move(title)), count(count) {}

    std::string title;
    int64_t count;
};

class NoteRecordAdapter : public TypedAdapter<NoteRecord> {
public:
    static constexpr int kTypeId = 3;

    NoteRecordAdapter() : TypedAdapter(kTypeId) {}

    std::shared_ptr<NoteRecord> read(BinaryReader& reader) override {
        const int fields = reader.readByte();
        std::map<int, Value> values;
        for (int i = 0; i < fields; ++i) {
            const int index = reader.readByte();
            values[index] = reader.read();
        }
        return std::make_shared<NoteRecord>(field<std::string>(values, 0),
                                            field<int64_t>(values, 1));
    }

    void write(BinaryWriter& writer, const NoteRecord& note) override {
        writer.writeByte(2);
        writer.writeByte(0);
        writer.write(note.title);
        writer.writeByte(1);
        writer.write(note.count);
    }
};

}  // namespace vesk::test
