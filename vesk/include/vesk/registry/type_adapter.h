#pragma once
// Record adapters: how a value that is none of the built-in kinds is written and read.
// An application adapter derives from `TypedAdapter<Record>` with the record's declared
// type id (0 to 223; the box stores declared id + 32), and implements `read` and `write`:
// `write` gets the writer just after the type id byte and writes the whole payload, `read`
// gets the reader just after it and consumes exactly that payload.

#include "vesk/binary/value.h"
#include "vesk/object/vesk_object.h"

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace vesk {

class BinaryReader;
class BinaryWriter;

class TypeAdapter {
public:
    explicit TypeAdapter(int typeId) : _typeId(typeId) {}
    virtual ~TypeAdapter() = default;

    // The declared type id.
    int typeId() const { return _typeId; }

    virtual Value readValue(BinaryReader& reader) = 0;
    virtual void writeValue(BinaryWriter& writer, const Value& value) = 0;

    // True when the value's type is exactly the adapter's record type.
    virtual bool isExactTypeOf(const Value& value) const = 0;
    // True when the value's type is the record type or derives from it.
    virtual bool isTypeOf(const Value& value) const = 0;
    // True when the record type is the one every record has, so the adapter would take
    // every write.
    virtual bool servesDynamicType() const { return false; }

private:
    int _typeId;
};

template <std::derived_from<VeskObject> Record>
class TypedAdapter : public TypeAdapter {
public:
    using TypeAdapter::TypeAdapter;

    virtual std::shared_ptr<Record> read(BinaryReader& reader) = 0;
    virtual void write(BinaryWriter& writer, const Record& record) = 0;

    Value readValue(BinaryReader& reader) final { return Value(read(reader)); }
    void writeValue(BinaryWriter& writer, const Value& value) final {
        write(writer, *value.record<Record>());
    }
    bool isExactTypeOf(const Value& value) const final {
        const auto* object = value.getIf<std::shared_ptr<VeskObject>>();
        if (object == nullptr) {
            return false;
        }
        const VeskObject& stored = **object;
        return typeid(stored) == typeid(Record);
    }
    bool isTypeOf(const Value& value) const final { return value.record<Record>() != nullptr; }
    bool servesDynamicType() const final { return std::is_same_v<Record, VeskObject>; }
};

}  // namespace vesk
