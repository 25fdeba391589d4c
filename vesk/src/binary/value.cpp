/*
 * Renders values as text and compares them by their storage. The text comes from visiting the
 * value with `Printer`, which has one overload for each kind of content. Lists and maps call
 * `toString` again for their items, so nested values are printed to any depth, and the list kinds
 * share `joined` for brackets and commas.
 */
#include "vesk/binary/value.h"

#include "util/type_name.h"
#include "vesk/object/vesk_list_impl.h"
#include "vesk/object/vesk_object.h"

#include <sstream>

namespace vesk {
namespace {

// The separator goes before each item but the first, so no trailing comma has to be cut off and an
// empty collection gives "[]".
template <class Items, class Print>
std::string joined(const Items& items, Print print) {
    std::string text = "[";
    bool first = true;
    for (const auto& item : items) {
        if (!first) {
            text += ", ";
        }
        first = false;
        text += print(item);
    }
    return text + "]";
}

std::string doubleText(double value) {
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

struct Printer {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(int64_t value) const { return std::to_string(value); }
    std::string operator()(double value) const { return doubleText(value); }
    std::string operator()(bool value) const { return value ? "true" : "false"; }
    // Strings are printed without quotes, so the string "null" looks the same as an empty value.
    std::string operator()(const std::string& value) const { return value; }
    std::string operator()(const ByteList& value) const {
        // `std::to_string` widens the byte to int, so 65 prints as "65" and not as "A".
        return joined(value.bytes, [](uint8_t byte) { return std::to_string(byte); });
    }
    std::string operator()(const IntList& value) const {
        return joined(value.items, [](int64_t item) { return std::to_string(item); });
    }
    std::string operator()(const DoubleList& value) const {
        return joined(value.items, doubleText);
    }
    std::string operator()(const BoolList& value) const {
        return joined(value.items, [](bool item) { return item ? "true" : "false"; });
    }
    std::string operator()(const StringList& value) const {
        return joined(value.items, [](const std::string& item) { return item; });
    }
    std::string operator()(const List& value) const {
        return joined(value, [](const Value& item) { return toString(item); });
    }
    std::string operator()(const Map& value) const {
        std::string text = joined(value, [](const std::pair<Value, Value>& entry) {
            return toString(entry.first) + ": " + toString(entry.second);
        });
        // `joined` returns at least "[]", so both ends exist even for an empty map; "[1: a]"
        // becomes "{1: a}".
        text.front() = '{';
        text.back() = '}';
        return text;
    }
    std::string operator()(const std::shared_ptr<VeskListImpl>& value) const {
        return "VeskList(" + value->boxName() + ")";
    }
    std::string operator()(const DateTime& value) const {
        return "DateTime(" + std::to_string(value.microsecondsSinceEpoch()) + "us" +
               (value.isUtc() ? ", UTC" : "") + ")";
    }
    std::string operator()(const BigInt& value) const { return value.toString(); }
    std::string operator()(const std::shared_ptr<VeskObject>& value) const {
        // The pointer is dereferenced for `typeid`, so it must not be null.
        const VeskObject& object = *value;
        return "Instance of '" + typeName(typeid(object)) + "'";
    }
};

}  // namespace

bool Value::operator==(const Value& other) const {
    return _storage == other._storage;
}

std::string toString(const Value& value) {
    return visit(Printer{}, value);
}

}  // namespace vesk
