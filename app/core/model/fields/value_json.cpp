/*
 * Converts open-kind stored values to JSON and back, both directions recursing through nested
 * lists and maps. valueToJson picks a branch by the kind held, while jsonToValue switches on the
 * JSON type. The trip is not symmetrical: a byte or integer list becomes a plain array and returns
 * as a general vesk::List, and a date-time returns as text. Both functions throw on a value they
 * cannot convert, even a nested one, so no partial result comes back.
 */
#include "core/model/fields/value_json.h"

#include "core/model/fields/date_time_text.h"
#include "core/model/fields/stored_fields.h"

#include <cstdint>

namespace {

template <class Items>
OrderedJson arrayOf(const Items& items) {
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    OrderedJson array = OrderedJson::array();
    for (const auto& item : items) {
        array.push_back(item);
    }
    return array;
}

}  // namespace

OrderedJson valueToJson(const vesk::Value& value) {
    // It always throws, but declares OrderedJson as its result so that the branches calling it
    // return the same type as the others.
    const auto noJsonForm = [&value]() -> OrderedJson {
        throw RecordTypeError("a stored value of kind " + vesk::toString(value) +
                              " has no JSON form");
    };
    return vesk::visit(
        vesk::Overloaded{
            [](std::monostate) -> OrderedJson { return nullptr; },
            [](const int64_t& integer) -> OrderedJson { return integer; },
            [](const double& real) -> OrderedJson { return real; },
            [](const bool& boolean) -> OrderedJson { return boolean; },
            [](const std::string& text) -> OrderedJson { return text; },
            [](const vesk::ByteList& bytes) { return arrayOf(bytes.bytes); },
            [](const vesk::IntList& integers) { return arrayOf(integers.items); },
            [](const vesk::DoubleList& reals) { return arrayOf(reals.items); },
            [](const vesk::BoolList& booleans) { return arrayOf(booleans.items); },
            [](const vesk::StringList& texts) { return arrayOf(texts.items); },
            [](const vesk::List& list) {
                OrderedJson array = OrderedJson::array();
                for (const vesk::Value& item : list) {
                    array.push_back(valueToJson(item));
                }
                return array;
            },
            [](const vesk::Map& map) {
                OrderedJson object = OrderedJson::object();
                for (const auto& [key, item] : map) {
                    const auto* name = key.getIf<std::string>();
                    if (name == nullptr) {
                        throw RecordTypeError(
                            "a map with a key that is not a text has no JSON form");
                    }
                    // Assignment by key means a repeated key keeps its last value: the pairs a=1,
                    // b=2, a=3 give a=3, b=2.
                    object[*name] = valueToJson(item);
                }
                return object;
            },
            [](const vesk::DateTime& dateTime) { return toJson(toIso8601(dateTime)); },
            [&](const std::shared_ptr<vesk::VeskListImpl>&) { return noJsonForm(); },
            [&](const vesk::BigInt&) { return noJsonForm(); },
            [&](const std::shared_ptr<vesk::VeskObject>&) { return noJsonForm(); },
        },
        value);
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
            // A uint64_t above INT64_MAX has no int64_t form, so it turns into a double and may
            // lose digits: 9223372036854775807 stays an integer, while 18446744073709551615
            // becomes 18446744073709551616.0.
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
                // Pairs are appended in the order in which the JSON object yields them.
                map.emplace_back(vesk::Value(key), jsonToValue(item));
            }
            return map;
        }
        case OrderedJson::value_t::binary:
            break;
    }
    // Only the binary case reaches this line, since the other cases return.
    throw JsonTypeError("binary JSON values cannot be stored");
}
