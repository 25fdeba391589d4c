/*
 * Converts stored values to JSON and back. Both directions recurse through lists and maps and
 * share no state, so the order of calls does not matter. The round trip does not keep every kind:
 * byte, integer, double, boolean and text lists all become plain JSON arrays, and a JSON array is
 * read back as a general list. What has no counterpart on the other side raises an exception
 * rather than being dropped.
 */
#include "core/model/value_json.h"

#include "core/model/date_time_text.h"
#include "core/model/stored_fields.h"

#include <cstdint>

namespace {

// Shared by the typed lists, whose elements convert to JSON directly; a general list needs the
// recursion in valueToJson instead. Starting from an explicit array makes an empty list come out
// as [] and not as null.
template <class Items>
OrderedJson arrayOf(const Items& items) {
    OrderedJson array = OrderedJson::array();
    for (const auto& item : items) {
        array.push_back(item);
    }
    return array;
}

}  // namespace

OrderedJson valueToJson(const vesk::Value& value) {
    if (value.isNull()) {
        return nullptr;
    }
    if (const auto* integer = value.getIf<int64_t>()) {
        return *integer;
    }
    if (const auto* real = value.getIf<double>()) {
        return *real;
    }
    if (const auto* boolean = value.getIf<bool>()) {
        return *boolean;
    }
    if (const auto* text = value.getIf<std::string>()) {
        return *text;
    }
    if (const auto* bytes = value.getIf<vesk::ByteList>()) {
        return arrayOf(bytes->bytes);
    }
    if (const auto* integers = value.getIf<vesk::IntList>()) {
        return arrayOf(integers->items);
    }
    if (const auto* reals = value.getIf<vesk::DoubleList>()) {
        return arrayOf(reals->items);
    }
    if (const auto* booleans = value.getIf<vesk::BoolList>()) {
        return arrayOf(booleans->items);
    }
    if (const auto* texts = value.getIf<vesk::StringList>()) {
        return arrayOf(texts->items);
    }
    if (const auto* list = value.getIf<vesk::List>()) {
        OrderedJson array = OrderedJson::array();
        for (const vesk::Value& item : *list) {
            array.push_back(valueToJson(item));
        }
        return array;
    }
    if (const auto* map = value.getIf<vesk::Map>()) {
        OrderedJson object = OrderedJson::object();
        for (const auto& [key, item] : *map) {
            // JSON object keys are texts, so one key of another kind fails the whole conversion,
            // even when the map sits deep inside a list.
            const auto* name = key.getIf<std::string>();
            if (name == nullptr) {
                throw RecordTypeError("a map with a key that is not a text has no JSON form");
            }
            object[*name] = valueToJson(item);
        }
        return object;
    }
    if (const auto* dateTime = value.getIf<vesk::DateTime>()) {
        return toJson(toIso8601(*dateTime));
    }
    throw RecordTypeError("a stored value of kind " + vesk::toString(value) + " has no JSON form");
}

vesk::Value jsonToValue(const OrderedJson& json) {
    switch (json.type()) {
        case OrderedJson::value_t::null:
        case OrderedJson::value_t::discarded:
            return {};
        case OrderedJson::value_t::boolean:
            return json.get<bool>();
        case OrderedJson::value_t::number_integer:
            return json.get<int64_t>();
        case OrderedJson::value_t::number_unsigned:
            // Unsigned numbers that fit are stored as int64_t, so 5 stays an integer.
            // 9223372036854775808, one past INT64_MAX, would not fit and becomes a double, which
            // may lose low digits.
            if (json.get<uint64_t>() > uint64_t(INT64_MAX)) {
                return json.get<double>();
            }
            return json.get<int64_t>();
        case OrderedJson::value_t::number_float:
            return json.get<double>();
        case OrderedJson::value_t::string:
            return json.get<std::string>();
        case OrderedJson::value_t::array: {
            vesk::List list;
            for (const OrderedJson& item : json) {
                list.push_back(jsonToValue(item));
            }
            return list;
        }
        case OrderedJson::value_t::object: {
            vesk::Map map;
            for (const auto& [key, item] : json.items()) {
                // Pairs are appended in the order the object yields them.
                map.emplace_back(vesk::Value(key), jsonToValue(item));
            }
            return map;
        }
        case OrderedJson::value_t::binary:
            break;
    }
    throw JsonTypeError("binary JSON values cannot be stored");
}
