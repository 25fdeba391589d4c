#pragma once
// The body that every record adapter writes after the record's type byte:
//
//   1 byte        n, the number of fields that follow
//   n times       1 byte, the field's box index; then the field's value as a typed value
//
// Readers collect index -> value: a later value under an index replaces an earlier one,
// values under indices the record has no field for are dropped, and an index without a
// value reads as null. A value of the wrong kind for its field, or a null for a field that
// is not optional, fails with RecordTypeError; running out of bytes fails with vesk's
// RangeError "Not enough bytes available.".

#include "vesk/binary/value.h"

#include <QString>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vesk {
class BinaryReader;
class BinaryWriter;
}  // namespace vesk

class RecordTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StoredField {
    int index;
    vesk::Value value;
};

// Writes the count byte, then each field in the order given.
void writeStoredFields(vesk::BinaryWriter& writer, const std::vector<StoredField>& fields);

// Texts travel as UTF-8; a lone surrogate becomes U+FFFD.
vesk::Value textValue(const QString& text);
vesk::Value textValue(const std::optional<QString>& text);

class StoredFields {
public:
    // Reads the count and the fields of one record body; `record` names the record in errors.
    StoredFields(vesk::BinaryReader& reader, std::string record);

    // The value under the index; null when there is none.
    const vesk::Value& value(int index) const;

    QString text(int index) const;
    std::optional<QString> optionalText(int index) const;
    int64_t integer(int index) const;
    std::optional<int64_t> optionalInteger(int index) const;
    bool boolean(int index) const;
    std::optional<bool> optionalBoolean(int index) const;
    vesk::DateTime dateTime(int index) const;
    std::optional<vesk::DateTime> optionalDateTime(int index) const;
    // The list under the index, or null when the index holds null.
    const vesk::List* optionalList(int index) const;

    [[noreturn]] void wrongKind(int index, const char* kind) const;

private:
    template <class Kind>
    const Kind* optional(int index, const char* kind) const;
    template <class Kind>
    const Kind& required(int index, const char* kind) const;

    std::map<int, vesk::Value> _values;
    std::string _record;
};
