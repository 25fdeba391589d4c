#pragma once
// Records in and out of the value encoding, with every record adapter registered, and
// byte strings written by hand ("21 06; 00 04 ...": blanks and semicolons are ignored).

#include "vesk/binary/value.h"
#include "vesk/registry/type_registry_impl.h"

#include <string>
#include <string_view>
#include <vector>

class RecordCodec {
public:
    RecordCodec();

    // The typed value as lower-case hexadecimal, one blank between bytes.
    std::string encode(const vesk::Value& value) const;
    vesk::Value decode(std::string_view hex) const;
    // A record body built field by field: type byte, count, then index and typed value
    // for each entry (the count may differ from the entries, to cut a body short).
    std::vector<uint8_t> body(int typeByte, int count,
                              const std::vector<std::pair<int, vesk::Value>>& fields) const;
    vesk::Value decodeBytes(const std::vector<uint8_t>& bytes) const;

    static std::string normalized(std::string_view hex);

    vesk::TypeRegistryImpl registry;
};
