/*
 * Reads and writes JSON with strict checks on kinds. Each keyed reader first goes through
 * lookUp(), which folds a missing key and a null into one case; the required readers turn that
 * case into an error, the optional ones into an empty result. The value then passes through a
 * converter shared by both families, so they accept the same kinds and fail with the same
 * messages.
 */
#include "core/common/json.h"

#include "common/utf16.h"

#include <string>

namespace {

// The result points into `object`, so it is valid only while that object lives and is not changed.
// A non-object argument throws, for the optional readers too: only the value may be absent, not
// its container.
const OrderedJson* lookUp(const OrderedJson& object, std::string_view key) {
    if (!object.is_object()) {
        throw JsonTypeError("expected a JSON object when reading \"" + std::string(key) + "\"");
    }
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

const OrderedJson& required(const OrderedJson& object, std::string_view key) {
    const OrderedJson* value = lookUp(object, key);
    if (value == nullptr) {
        throw JsonTypeError("missing required value \"" + std::string(key) + "\"");
    }
    return *value;
}

[[noreturn]] void wrongKind(std::string_view key, const char* kind) {
    throw JsonTypeError("\"" + std::string(key) + "\" is not " + kind);
}

QString stringOf(const OrderedJson& value, std::string_view key) {
    if (!value.is_string()) {
        wrongKind(key, "a string");
    }
    return fromUtf8Strict(value.get_ref<const std::string&>());
}

// The check goes by how the number is stored, not by its value: 3 is accepted, while 3.0 is parsed
// as floating point and rejected.
int64_t intOf(const OrderedJson& value, std::string_view key) {
    if (!value.is_number_integer()) {
        wrongKind(key, "an integer");
    }
    // The parser stores non-negative integers as unsigned. Without this check 9223372036854775808
    // would come out of the signed conversion as a negative number; 9223372036854775807 still
    // passes.
    if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX)) {
        wrongKind(key, "a 64-bit integer");
    }
    return value.get<int64_t>();
}

// Integers count as numbers here, so 3 reads as 3.0; integers beyond 2^53 may lose their last
// digits.
double numberOf(const OrderedJson& value, std::string_view key) {
    if (!value.is_number()) {
        wrongKind(key, "a number");
    }
    return value.get<double>();
}

bool boolOf(const OrderedJson& value, std::string_view key) {
    if (!value.is_boolean()) {
        wrongKind(key, "a boolean");
    }
    return value.get<bool>();
}

}  // namespace

OrderedJson parseJson(const QByteArray& text) {
    try {
        return OrderedJson::parse(text.begin(), text.end());
    } catch (const OrderedJson::parse_error& error) {
        throw JsonTypeError(std::string("malformed JSON: ") + error.what());
    }
}

QByteArray dumpJson(const OrderedJson& value) {
    // Invalid UTF-8 never reaches here (strings come through toJson), but replace rather
    // than throw should a byte string slip in.
    const std::string text = value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

OrderedJson toJson(const QString& text) {
    return OrderedJson(toUtf8Lossy(text));
}

QString jsonToQString(const OrderedJson& value) {
    // There is no key at this point, so the word "value" takes its place in the error message.
    return stringOf(value, "value");
}

QString reqString(const OrderedJson& object, std::string_view key) {
    return stringOf(required(object, key), key);
}
int64_t reqInt(const OrderedJson& object, std::string_view key) {
    return intOf(required(object, key), key);
}
double reqNumber(const OrderedJson& object, std::string_view key) {
    return numberOf(required(object, key), key);
}
bool reqBool(const OrderedJson& object, std::string_view key) {
    return boolOf(required(object, key), key);
}
// Returns a reference into `object`, not a copy, so the caller must keep the parsed document alive
// while using it; the same holds for reqArray().
const OrderedJson& reqObject(const OrderedJson& object, std::string_view key) {
    const OrderedJson& value = required(object, key);
    if (!value.is_object()) {
        wrongKind(key, "an object");
    }
    return value;
}
const OrderedJson& reqArray(const OrderedJson& object, std::string_view key) {
    const OrderedJson& value = required(object, key);
    if (!value.is_array()) {
        wrongKind(key, "a list");
    }
    return value;
}

std::optional<QString> optString(const OrderedJson& object, std::string_view key) {
    const OrderedJson* value = lookUp(object, key);
    return value ? std::optional(stringOf(*value, key)) : std::nullopt;
}
std::optional<int64_t> optInt(const OrderedJson& object, std::string_view key) {
    const OrderedJson* value = lookUp(object, key);
    return value ? std::optional(intOf(*value, key)) : std::nullopt;
}
std::optional<double> optNumber(const OrderedJson& object, std::string_view key) {
    const OrderedJson* value = lookUp(object, key);
    return value ? std::optional(numberOf(*value, key)) : std::nullopt;
}
std::optional<bool> optBool(const OrderedJson& object, std::string_view key) {
    const OrderedJson* value = lookUp(object, key);
    return value ? std::optional(boolOf(*value, key)) : std::nullopt;
}
