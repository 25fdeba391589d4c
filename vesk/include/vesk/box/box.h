#pragma once
// A box of one value type: `Box<Value>` holds any value, `Box<Record>` holds records of one
// application type (shared objects derived from `VeskObject`). Boxes come from
// `VeskImpl::openBox` and stay valid after `close`, failing every call from then on.

#include "vesk/box/box_base_impl.h"
#include "vesk/object/vesk_object.h"
#include "vesk/vesk_error.h"

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace vesk {

template <class T>
concept BoxValueType = std::same_as<T, Value> || std::derived_from<T, VeskObject>;

template <BoxValueType T>
class Box final : public BoxBaseImpl {
public:
    // What the box hands out: the value itself, or the shared record (null when absent).
    using Stored = std::conditional_t<std::is_same_v<T, Value>, Value, std::shared_ptr<T>>;

    Box(std::string name, VeskImpl& database) : BoxBaseImpl(std::move(name), database, typeid(T)) {}

    void put(const Key& key, Stored value) { putValue(key, Value(std::move(value))); }
    void putAll(std::vector<std::pair<Key, Stored>> entries) {
        std::vector<std::pair<Key, Value>> values;
        values.reserve(entries.size());
        for (auto& [key, value] : entries) {
            values.emplace_back(key, Value(std::move(value)));
        }
        putAllValues(std::move(values));
    }
    Stored get(const Key& key) const { return stored(getValue(key)); }
    std::vector<Stored> values() const {
        std::vector<Stored> result;
        for (const Value& value : valueList()) {
            result.push_back(stored(value));
        }
        return result;
    }

private:
    // A value of another type in a typed box (a file written elsewhere) fails the read.
    Stored stored(const Value& value) const {
        if constexpr (std::is_same_v<T, Value>) {
            return value;
        } else {
            if (value.isNull()) {
                return nullptr;
            }
            std::shared_ptr<T> record = value.record<T>();
            if (!record) {
                throw VeskError("The box \"" + name() +
                                "\" holds a value that is not of its type.");
            }
            return record;
        }
    }
};

}  // namespace vesk
