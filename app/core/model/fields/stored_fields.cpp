/*
 * Turns record fields into the indexed binary body and back. On the way out, an adapter hands its
 * index and value pairs to writeStoredFields, with texts first put through textValue. On the way
 * in, the StoredFields constructor consumes the body into a map, and the typed accessors then look
 * values up in whatever order the caller likes. They share optional and required, which settle
 * nulls and wrong kinds in one place.
 */
#include "core/model/fields/stored_fields.h"

#include "common/utf16.h"

#include "vesk/binary/binary_reader.h"
#include "vesk/binary/binary_writer.h"

void writeStoredFields(vesk::BinaryWriter& writer, const std::vector<StoredField>& fields) {
    // The count takes one byte, so a record can have at most 255 fields.
    writer.writeByte(int(fields.size()));
    for (const StoredField& field : fields) {
        writer.writeByte(field.index);
        writer.write(field.value);
    }
}

vesk::Value textValue(const QString& text) {
    return vesk::Value(toUtf8Lossy(text));
}

// An absent text becomes a null value, not an empty text, so optionalText gives back nullopt for
// it.
vesk::Value textValue(const std::optional<QString>& text) {
    return text ? textValue(*text) : vesk::Value();
}

StoredFields::StoredFields(vesk::BinaryReader& reader, std::string record)
    : _record(std::move(record)) {
    const int count = reader.readByte();
    for (int i = 0; i < count; ++i) {
        // Read into a local first: C++ leaves the order of call arguments open, and the index byte
        // must be consumed before the value.
        const int index = reader.readByte();
        _values.insert_or_assign(index, reader.read());
    }
}

const vesk::Value& StoredFields::value(int index) const {
    // Static, so the returned reference stays valid after the call.
    static const vesk::Value null;
    const auto found = _values.find(index);
    return found == _values.end() ? null : found->second;
}

// An integer missing at index 3 of a GroupModel gives "GroupModel: field 3 must be an integer".
void StoredFields::wrongKind(int index, const char* kind) const {
    throw RecordTypeError(_record + ": field " + std::to_string(index) + " must be " + kind);
}

// Gives nullptr for null, throws on another kind, and otherwise points into _values, so the
// pointer is good only while this object lives.
template <class Kind>
const Kind* StoredFields::optional(int index, const char* kind) const {
    const vesk::Value& stored = value(index);
    if (stored.isNull()) {
        return nullptr;
    }
    const Kind* typed = stored.getIf<Kind>();
    if (typed == nullptr) {
        wrongKind(index, kind);
    }
    return typed;
}

template <class Kind>
const Kind& StoredFields::required(int index, const char* kind) const {
    const Kind* typed = optional<Kind>(index, kind);
    // Only null gets here, as optional has already thrown for a wrong kind; wrongKind never
    // returns, so the dereference below has a value.
    if (typed == nullptr) {
        wrongKind(index, kind);
    }
    return *typed;
}

QString StoredFields::text(int index) const {
    return QString::fromStdString(required<std::string>(index, "a text"));
}

std::optional<QString> StoredFields::optionalText(int index) const {
    const std::string* text = optional<std::string>(index, "a text or null");
    return text ? std::optional(QString::fromStdString(*text)) : std::nullopt;
}

int64_t StoredFields::integer(int index) const {
    return required<int64_t>(index, "an integer");
}

std::optional<int64_t> StoredFields::optionalInteger(int index) const {
    const int64_t* integer = optional<int64_t>(index, "an integer or null");
    return integer ? std::optional(*integer) : std::nullopt;
}

bool StoredFields::boolean(int index) const {
    return required<bool>(index, "a boolean");
}

std::optional<bool> StoredFields::optionalBoolean(int index) const {
    const bool* boolean = optional<bool>(index, "a boolean or null");
    return boolean ? std::optional(*boolean) : std::nullopt;
}

vesk::DateTime StoredFields::dateTime(int index) const {
    return required<vesk::DateTime>(index, "a date-time");
}

std::optional<vesk::DateTime> StoredFields::optionalDateTime(int index) const {
    const vesk::DateTime* dateTime = optional<vesk::DateTime>(index, "a date-time or null");
    return dateTime ? std::optional(*dateTime) : std::nullopt;
}

const vesk::List* StoredFields::optionalList(int index) const {
    return optional<vesk::List>(index, "a list or null");
}
