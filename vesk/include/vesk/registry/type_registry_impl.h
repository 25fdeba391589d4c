#pragma once
// The registry of record adapters: from a value to the adapter that writes it, and from a
// stored type id to the adapter that reads it. Application adapters are stored under their
// declared id + 32; internal ones (the built-in date-time and big-integer adapters) under
// their own id. Nothing is ever unregistered.
//
// Callers use it to register their adapters, on `Vesk()` (which is one) or on a registry of
// their own that encodes values outside any box.

#include "vesk/binary/value.h"
#include "vesk/registry/type_adapter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vesk {

struct ResolvedAdapter {
    std::shared_ptr<TypeAdapter> adapter;
    // The byte in front of the adapter's payload.
    int typeId;
};

class TypeRegistryImpl {
public:
    TypeRegistryImpl();
    virtual ~TypeRegistryImpl() = default;

    // Fails with `VeskError` "TypeId <id> not allowed." for a declared id outside 0..223 and
    // "There is already a TypeAdapter for typeId <id>." for one taken; the registry is then
    // unchanged. An internal registration takes the declared id as stored id without
    // checks and replaces an adapter registered there before, keeping its place.
    void registerAdapter(std::shared_ptr<TypeAdapter> adapter, bool internal = false);

    // The pointers stay valid until the next registration.
    const ResolvedAdapter* findAdapterForTypeId(int typeId) const;
    // The first adapter, in order of registration, whose record type is exactly the value's
    // type; else the first whose record type the value belongs to; else null.
    const ResolvedAdapter* findAdapterForValue(const Value& value) const;

private:
    static constexpr int16_t kNone = -1;

    std::vector<ResolvedAdapter> _adapters;
    std::array<int16_t, 256> _indexByTypeId;
};

}  // namespace vesk
