#pragma once
// One table of fields per record kind drives everything that reads or writes the record:
// its JSON form (for the service and the backup), its box body, the split of its secrets
// from the box, and its key. A record lists its table in its own .cpp, in JSON key order:
//
//   const RecordFields<HostModel>& HostModel::fields() {
//       static const RecordFields<HostModel> table{"HostModel", 0, {
//           field<&HostModel::id>("id", 0, kKey),
//           field<&HostModel::port>("port", 2, kJsonMayLack),  // 22 when missing
//           field<&HostModel::password>("password", 5, kSecret),
//           jsonOnly<&HostModel::connectStatus>("connectStatus"),
//           ...}};
//       return table;
//   }
//
// A row names the JSON key, the box index and what the field allows:
//   required        (no flag) present and not null, in JSON and in the box
//   std::optional   a member of optional type may be missing or null anywhere (null then)
//   kJsonMayLack    missing or null in JSON keeps the member's default
//   kBoxMayLack     null in the box keeps the member's default; kMayLack is both
//   kSecret         the box holds the field's blank (null, or the empty text for a member
//                   that is no optional), the secret store holds the text; a row may
//                   instead name a rule that decides per record (secretWhen)
//   kKey            the record's key in its box and its id in a backup
// The JSON form writes the rows in table order; the box body writes the stored rows in
// ascending box index (the order every box has always had, see stored_fields.h).
//
// A row's kind comes from its member's type through FieldCodec: texts, integers, booleans,
// date-times (ISO-8601 text in JSON), stored values, enums over int64_t, and a codec of
// its own for the fields that hold lists.

#include "core/common/json.h"
#include "core/model/fields/json_fields.h"
#include "core/model/fields/stored_fields.h"
#include "core/model/fields/value_json.h"

#include "vesk/binary/date_time.h"
#include "vesk/binary/value.h"
#include "vesk/registry/type_adapter.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

enum FieldFlag : unsigned {
    kJsonMayLack = 1,
    kBoxMayLack = 2,
    kMayLack = kJsonMayLack | kBoxMayLack,
    kSecret = 4,
    kKey = 8,
};

inline constexpr int kJsonOnly = -1;

template <class Record>
struct Field {
    const char* json;  // nullptr for a field that only the box holds
    int box;           // kJsonOnly for a field that only JSON carries
    unsigned flags;
    bool (*secretWhen)(const Record&);  // nullptr: never a secret
    void (*readJson)(Record&, const OrderedJson& object, const char* key, bool mayLack);
    OrderedJson (*writeJson)(const Record&);
    void (*readBox)(Record&, const StoredFields& stored, int index, bool mayLack);
    vesk::Value (*writeBox)(const Record&);
    vesk::Value (*blank)();
    std::optional<QString> (*secretText)(const Record&);
    void (*setSecretText)(Record&, std::optional<QString>);
    QString (*keyText)(const Record&);
};

template <class Record>
struct RecordFields {
    const char* name;  // the record's name in errors, such as "HostModel"
    int typeId;        // its adapter's declared type id
    std::vector<Field<Record>> fields;
};

// ---- Codecs: one per member kind ----------------------------------------------------------

template <class T>
struct FieldCodec;

template <>
struct FieldCodec<QString> {
    static OrderedJson toJson(const QString& value) { return ::toJson(value); }
    static QString required(const OrderedJson& object, const char* key) {
        return reqString(object, key);
    }
    static std::optional<QString> optional(const OrderedJson& object, const char* key) {
        return optString(object, key);
    }
    static vesk::Value toValue(const QString& value) { return textValue(value); }
    static QString stored(const StoredFields& fields, int index) { return fields.text(index); }
    static std::optional<QString> optionalStored(const StoredFields& fields, int index) {
        return fields.optionalText(index);
    }
};

template <>
struct FieldCodec<int64_t> {
    static OrderedJson toJson(int64_t value) { return value; }
    static int64_t required(const OrderedJson& object, const char* key) {
        return reqInt(object, key);
    }
    static std::optional<int64_t> optional(const OrderedJson& object, const char* key) {
        return optInt(object, key);
    }
    static vesk::Value toValue(int64_t value) { return value; }
    static int64_t stored(const StoredFields& fields, int index) { return fields.integer(index); }
    static std::optional<int64_t> optionalStored(const StoredFields& fields, int index) {
        return fields.optionalInteger(index);
    }
};

template <>
struct FieldCodec<bool> {
    static OrderedJson toJson(bool value) { return value; }
    static bool required(const OrderedJson& object, const char* key) {
        return reqBool(object, key);
    }
    static std::optional<bool> optional(const OrderedJson& object, const char* key) {
        return optBool(object, key);
    }
    static vesk::Value toValue(bool value) { return value; }
    static bool stored(const StoredFields& fields, int index) { return fields.boolean(index); }
    static std::optional<bool> optionalStored(const StoredFields& fields, int index) {
        return fields.optionalBoolean(index);
    }
};

template <>
struct FieldCodec<vesk::DateTime> {
    static OrderedJson toJson(const vesk::DateTime& value) { return jsonOf(value); }
    static vesk::DateTime required(const OrderedJson& object, const char* key) {
        return reqDateTime(object, key);
    }
    static std::optional<vesk::DateTime> optional(const OrderedJson& object, const char* key) {
        return optDateTime(object, key);
    }
    static vesk::Value toValue(const vesk::DateTime& value) { return value; }
    static vesk::DateTime stored(const StoredFields& fields, int index) {
        return fields.dateTime(index);
    }
    static std::optional<vesk::DateTime> optionalStored(const StoredFields& fields, int index) {
        return fields.optionalDateTime(index);
    }
};

// A stored value of any kind, as it is; JSON gets its generic form.
template <>
struct FieldCodec<vesk::Value> {
    static OrderedJson toJson(const vesk::Value& value) { return valueToJson(value); }
    static vesk::Value toValue(const vesk::Value& value) { return value; }
    static vesk::Value stored(const StoredFields& fields, int index) { return fields.value(index); }
};

// An enum over int64_t travels as its number, so a value outside the named ones stays.
template <class E>
requires std::is_enum_v<E> && std::is_same_v<std::underlying_type_t<E>, int64_t>
struct FieldCodec<E> {
    using Number = FieldCodec<int64_t>;
    static OrderedJson toJson(E value) { return int64_t(value); }
    static E required(const OrderedJson& object, const char* key) {
        return E(Number::required(object, key));
    }
    static std::optional<E> optional(const OrderedJson& object, const char* key) {
        const auto number = Number::optional(object, key);
        return number ? std::optional(E(*number)) : std::nullopt;
    }
    static vesk::Value toValue(E value) { return int64_t(value); }
    static E stored(const StoredFields& fields, int index) { return E(fields.integer(index)); }
    static std::optional<E> optionalStored(const StoredFields& fields, int index) {
        const auto number = fields.optionalInteger(index);
        return number ? std::optional(E(*number)) : std::nullopt;
    }
};

// ---- Building rows ------------------------------------------------------------------------

namespace record_fields_detail {

template <class T>
struct Optional : std::false_type {
    using Value = T;
};
template <class T>
struct Optional<std::optional<T>> : std::true_type {
    using Value = T;
};

template <class Member>
struct MemberOf;
template <class Record, class T>
struct MemberOf<T Record::*> {
    using RecordType = Record;
    using Type = T;
};

template <class Record>
bool always(const Record&) {
    return true;
}

}  // namespace record_fields_detail

template <auto Member, class Codec = FieldCodec<typename record_fields_detail::Optional<
                           typename record_fields_detail::MemberOf<decltype(Member)>::Type>::Value>>
auto field(
    const char* json, int box, unsigned flags = 0,
    bool (*secretWhen)(
        const typename record_fields_detail::MemberOf<decltype(Member)>::RecordType&) = nullptr) {
    using Record = typename record_fields_detail::MemberOf<decltype(Member)>::RecordType;
    using T = typename record_fields_detail::MemberOf<decltype(Member)>::Type;
    constexpr bool optional = record_fields_detail::Optional<T>::value;

    Field<Record> row{};
    row.json = json;
    row.box = box;
    row.flags = flags;
    row.secretWhen = (flags & kSecret) ? &record_fields_detail::always<Record> : secretWhen;
    if constexpr (requires(const OrderedJson& object) { Codec::optional(object, ""); }) {
        row.readJson = [](Record& record, const OrderedJson& object, const char* key,
                          [[maybe_unused]] bool mayLack) {
            if constexpr (optional) {
                record.*Member = Codec::optional(object, key);
            } else if (mayLack) {
                if (auto value = Codec::optional(object, key)) {
                    record.*Member = std::move(*value);
                }
            } else {
                record.*Member = Codec::required(object, key);
            }
        };
    }
    row.writeJson = [](const Record& record) -> OrderedJson {
        if constexpr (optional) {
            const auto& value = record.*Member;
            return value ? Codec::toJson(*value) : OrderedJson(nullptr);
        } else {
            return Codec::toJson(record.*Member);
        }
    };
    row.readBox = [](Record& record, const StoredFields& stored, int index,
                     [[maybe_unused]] bool mayLack) {
        if constexpr (optional) {
            record.*Member = Codec::optionalStored(stored, index);
        } else if constexpr (requires { Codec::optionalStored(stored, index); }) {
            if (!mayLack) {
                record.*Member = Codec::stored(stored, index);
            } else if (auto value = Codec::optionalStored(stored, index)) {
                record.*Member = std::move(*value);
            }
        } else {
            record.*Member = Codec::stored(stored, index);
        }
    };
    row.writeBox = [](const Record& record) -> vesk::Value {
        if constexpr (optional) {
            const auto& value = record.*Member;
            return value ? Codec::toValue(*value) : vesk::Value();
        } else {
            return Codec::toValue(record.*Member);
        }
    };
    if constexpr (std::is_same_v<T, std::optional<QString>>) {
        row.blank = [] { return vesk::Value(); };
        row.secretText = [](const Record& record) { return record.*Member; };
        row.setSecretText = [](Record& record, std::optional<QString> text) {
            record.*Member = std::move(text);
        };
        row.keyText = [](const Record& record) { return (record.*Member).value_or(QString()); };
    } else if constexpr (std::is_same_v<T, QString>) {
        row.blank = [] { return vesk::Value(""); };
        row.secretText = [](const Record& record) { return std::optional(record.*Member); };
        row.setSecretText = [](Record& record, std::optional<QString> text) {
            record.*Member = text.value_or(QString());
        };
        row.keyText = [](const Record& record) { return record.*Member; };
    } else if constexpr (std::is_same_v<T, vesk::Value>) {
        // A stored text value; anything else is no secret text.
        row.blank = [] { return vesk::Value(""); };
        row.secretText = [](const Record& record) -> std::optional<QString> {
            const std::string* text = (record.*Member).template getIf<std::string>();
            return text ? std::optional(QString::fromStdString(*text)) : std::nullopt;
        };
        row.setSecretText = [](Record& record, std::optional<QString> text) {
            record.*Member = textValue(text.value_or(QString()));
        };
    }
    return row;
}

// A field that JSON carries and the box does not.
template <auto Member>
auto jsonOnly(const char* json, unsigned flags = 0) {
    return field<Member>(json, kJsonOnly, flags);
}

// ---- What the table drives ----------------------------------------------------------------

template <class Record>
OrderedJson recordToJson(const Record& record) {
    OrderedJson json = OrderedJson::object();
    for (const Field<Record>& row : Record::fields().fields) {
        if (row.json != nullptr) {
            json[row.json] = row.writeJson(record);
        }
    }
    return json;
}

template <class Record>
std::shared_ptr<Record> recordFromJson(const OrderedJson& json) {
    auto record = std::make_shared<Record>();
    for (const Field<Record>& row : Record::fields().fields) {
        if (row.json != nullptr) {
            row.readJson(*record, json, row.json, (row.flags & kJsonMayLack) != 0);
        }
    }
    return record;
}

// The stored rows in ascending box index.
template <class Record>
const std::vector<const Field<Record>*>& storedRows() {
    static const std::vector<const Field<Record>*> rows = [] {
        std::vector<const Field<Record>*> stored;
        for (const Field<Record>& row : Record::fields().fields) {
            if (row.box != kJsonOnly) {
                stored.push_back(&row);
            }
        }
        std::stable_sort(stored.begin(), stored.end(),
                         [](const auto* a, const auto* b) { return a->box < b->box; });
        return stored;
    }();
    return rows;
}

template <class Record>
void writeRecord(vesk::BinaryWriter& writer, const Record& record) {
    std::vector<StoredField> values;
    for (const Field<Record>* row : storedRows<Record>()) {
        const bool secret = row->secretWhen != nullptr && row->secretWhen(record);
        values.push_back({row->box, secret ? row->blank() : row->writeBox(record)});
    }
    writeStoredFields(writer, values);
}

template <class Record>
std::shared_ptr<Record> readRecord(vesk::BinaryReader& reader) {
    const StoredFields stored(reader, Record::fields().name);
    auto record = std::make_shared<Record>();
    for (const Field<Record>* row : storedRows<Record>()) {
        row->readBox(*record, stored, row->box, (row->flags & kBoxMayLack) != 0);
    }
    return record;
}

// The record's key: the text of its kKey row.
template <class Record>
QString recordKey(const Record& record) {
    for (const Field<Record>& row : Record::fields().fields) {
        if (row.flags & kKey) {
            return row.keyText(record);
        }
    }
    throw std::logic_error(std::string(Record::fields().name) + " has no key field");
}

// The box's adapter of a record kind, from its table.
template <class Record>
class RecordAdapter final : public vesk::TypedAdapter<Record> {
public:
    RecordAdapter() : vesk::TypedAdapter<Record>(Record::fields().typeId) {}

    std::shared_ptr<Record> read(vesk::BinaryReader& reader) override {
        return readRecord<Record>(reader);
    }
    void write(vesk::BinaryWriter& writer, const Record& record) override {
        writeRecord(writer, record);
    }
};
