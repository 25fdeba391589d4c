#pragma once
// A value a box can hold. Each kind maps to one type id of the value encoding (see frame.h),
// and a value read back comes out as the same kind, so reading and writing it again keeps
// its id: the four typed lists stay apart from the general `List`, a `Map` keeps its
// entries' order, and application records are shared objects derived from `VeskObject`
// (written by their registered adapters).
//
// Typed lists hold no nulls here: a list with a null element is a general `List`.

#include "vesk/binary/big_int.h"
#include "vesk/binary/date_time.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vesk {

class Value;
class VeskObject;
class VeskListImpl;

struct ByteList {
    std::vector<uint8_t> bytes;
    bool operator==(const ByteList&) const = default;
};
struct IntList {
    std::vector<int64_t> items;
    bool operator==(const IntList&) const = default;
};
struct DoubleList {
    std::vector<double> items;
    bool operator==(const DoubleList&) const = default;
};
struct BoolList {
    std::vector<bool> items;
    bool operator==(const BoolList&) const = default;
};
struct StringList {
    std::vector<std::string> items;
    bool operator==(const StringList&) const = default;
};
using List = std::vector<Value>;
using Map = std::vector<std::pair<Value, Value>>;

class Value {
public:
    using Storage =
        std::variant<std::monostate, int64_t, double, bool, std::string, ByteList, IntList,
                     DoubleList, BoolList, StringList, List, Map, std::shared_ptr<VeskListImpl>,
                     DateTime, BigInt, std::shared_ptr<VeskObject>>;

    Value() = default;
    Value(std::nullptr_t) {}
    template <std::integral Integer>
    requires(!std::same_as<Integer, bool>) Value(Integer value)
        : _storage(static_cast<int64_t>(value)) {}
    Value(bool value) : _storage(value) {}
    Value(double value) : _storage(value) {}
    Value(const char* value) : _storage(std::string(value)) {}
    Value(std::string value) : _storage(std::move(value)) {}
    Value(std::string_view value) : _storage(std::string(value)) {}
    Value(ByteList value) : _storage(std::move(value)) {}
    Value(IntList value) : _storage(std::move(value)) {}
    Value(DoubleList value) : _storage(std::move(value)) {}
    Value(BoolList value) : _storage(std::move(value)) {}
    Value(StringList value) : _storage(std::move(value)) {}
    Value(List value) : _storage(std::move(value)) {}
    Value(Map value) : _storage(std::move(value)) {}
    Value(DateTime value) : _storage(value) {}
    Value(BigInt value) : _storage(std::move(value)) {}
    Value(std::shared_ptr<VeskListImpl> list) : _storage(std::move(list)) {}
    template <std::derived_from<VeskObject> Record>
    Value(std::shared_ptr<Record> record)
        : _storage(record
                       ? Storage(std::in_place_type<std::shared_ptr<VeskObject>>, std::move(record))
                       : Storage()) {}
    template <class Inner>
    Value(const std::optional<Inner>& value) {
        if (value) {
            *this = Value(*value);
        }
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(_storage); }
    template <class Kind>
    bool is() const {
        return std::holds_alternative<Kind>(_storage);
    }
    // The value as that kind; std::bad_variant_access when it is another. A record adapter
    // may move a field's value out of the value it has read.
    template <class Kind>
    const Kind& as() const {
        return std::get<Kind>(_storage);
    }
    template <class Kind>
    Kind& as() {
        return std::get<Kind>(_storage);
    }
    template <class Kind>
    const Kind* getIf() const {
        return std::get_if<Kind>(&_storage);
    }
    // The record when the value is one of type Record (or derived from it), else null.
    template <class Record>
    std::shared_ptr<Record> record() const {
        const auto* object = std::get_if<std::shared_ptr<VeskObject>>(&_storage);
        return object ? std::dynamic_pointer_cast<Record>(*object) : nullptr;
    }

    const Storage& storage() const { return _storage; }

    // Deep equality; records and object-reference lists compare by identity.
    bool operator==(const Value& other) const;

private:
    Storage _storage;
};

// The one dispatch over the kinds of a value: `visitor` is called with the value's storage
// as its kind, so a visitor that lacks a kind (one added to Storage, say) fails to compile.
// The printer, the binary writer and the application's JSON form all go through here.
// Overloaded{[](int64_t) {...}, [](const std::string&) {...}, ...} makes one visitor of
// lambdas, one per kind.
template <class... Lambdas>
struct Overloaded : Lambdas... {
    using Lambdas::operator()...;
};
template <class... Lambdas>
Overloaded(Lambdas...) -> Overloaded<Lambdas...>;

template <class Visitor>
decltype(auto) visit(Visitor&& visitor, const Value& value) {
    return std::visit(std::forward<Visitor>(visitor), value.storage());
}

// A readable form for messages and frame printing.
std::string toString(const Value& value);

}  // namespace vesk
