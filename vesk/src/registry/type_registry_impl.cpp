/*
 * Maps type ids and values to adapters. Adapters sit in registration order, and a table over the
 * 256 possible ids holds each one's position or kNone. Reading looks up by stored id, writing by
 * value.
 */
#include "vesk/registry/type_registry_impl.h"

#include "vesk/binary/frame.h"
#include "vesk/vesk_error.h"

#include <iostream>
#include <string>

namespace vesk {
namespace {

// The largest declared id that still fits in one byte after the shift by kReserved.
constexpr int kMaxDeclaredTypeId = 255 - type_ids::kReserved;

}  // namespace

TypeRegistryImpl::TypeRegistryImpl() {
    // Zero is a valid position, so empty slots need a marker of their own.
    _indexByTypeId.fill(kNone);
}

void TypeRegistryImpl::registerAdapter(std::shared_ptr<TypeAdapter> adapter, bool internal) {
    // This only warns; the registration goes on.
    if (adapter->servesDynamicType()) {
        std::cout << "Warning: a type adapter is being registered for the dynamic type; it would "
                     "then handle every write to Vesk. Register each adapter for its own record "
                     "type instead."
                  << std::endl;
    }
    const int declared = adapter->typeId();
    int stored = declared;
    if (!internal) {
        if (declared < 0 || declared > kMaxDeclaredTypeId) {
            throw VeskError("TypeId " + std::to_string(declared) + " not allowed.");
        }
        // Shifting keeps declared ids clear of the reserved ones: 0 is stored as kReserved.
        stored = declared + type_ids::kReserved;
        if (_indexByTypeId[stored] != kNone) {
            throw VeskError("There is already a TypeAdapter for typeId " +
                            std::to_string(declared) + ".");
        }
    } else if (stored < 0 || stored > 255) {
        throw VeskError("TypeId " + std::to_string(declared) + " not allowed.");
    }
    // Only an internal adapter gets here with its slot taken. It replaces the old one in place and
    // keeps its position in the search order.
    if (_indexByTypeId[stored] != kNone) {
        _adapters[_indexByTypeId[stored]].adapter = std::move(adapter);
        return;
    }
    _indexByTypeId[stored] = static_cast<int16_t>(_adapters.size());
    _adapters.push_back({std::move(adapter), stored});
}

const ResolvedAdapter* TypeRegistryImpl::findAdapterForTypeId(int typeId) const {
    if (typeId < 0 || typeId > 255 || _indexByTypeId[typeId] == kNone) {
        return nullptr;
    }
    return &_adapters[_indexByTypeId[typeId]];
}

// An exact match wins even over an earlier adapter that merely accepts the value; without one, the
// first that accepts it is used, so registration order matters.
const ResolvedAdapter* TypeRegistryImpl::findAdapterForValue(const Value& value) const {
    const ResolvedAdapter* fallback = nullptr;
    for (const ResolvedAdapter& resolved : _adapters) {
        if (resolved.adapter->isExactTypeOf(value)) {
            return &resolved;
        }
        if (fallback == nullptr && resolved.adapter->isTypeOf(value)) {
            fallback = &resolved;
        }
    }
    return fallback;
}

}  // namespace vesk
