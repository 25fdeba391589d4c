#pragma once
// JSON with a fixed key order: the service and the backup document need their keys in a
// given order, and QJsonObject sorts them, so JSON that is written out is nlohmann's
// ordered_json. The strict readers tell an integer from a number with a fraction and a
// missing key from a mistyped one, and fail with JsonTypeError naming the key.

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

using OrderedJson = nlohmann::ordered_json;

class JsonTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses UTF-8 JSON; malformed text fails with JsonTypeError.
OrderedJson parseJson(const QByteArray& text);
// Compact text, as the service receives it.
QByteArray dumpJson(const OrderedJson& value);

OrderedJson toJson(const QString& text);
QString jsonToQString(const OrderedJson& value);  // the value must be a string

// Required values: present, not null, of the kind.
QString reqString(const OrderedJson& object, std::string_view key);
int64_t reqInt(const OrderedJson& object, std::string_view key);
double reqNumber(const OrderedJson& object, std::string_view key);
bool reqBool(const OrderedJson& object, std::string_view key);
const OrderedJson& reqObject(const OrderedJson& object, std::string_view key);
const OrderedJson& reqArray(const OrderedJson& object, std::string_view key);

// Optional values: nothing when missing or null, an error when present with another kind.
std::optional<QString> optString(const OrderedJson& object, std::string_view key);
std::optional<int64_t> optInt(const OrderedJson& object, std::string_view key);
std::optional<double> optNumber(const OrderedJson& object, std::string_view key);
std::optional<bool> optBool(const OrderedJson& object, std::string_view key);
