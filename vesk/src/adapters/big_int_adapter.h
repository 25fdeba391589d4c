#pragma once
// Arbitrary-precision integers: a length byte, then the decimal text. A text longer than a
// length byte can say is refused on writing, so that no frame reads back as another number.

#include "vesk/binary/frame.h"
#include "vesk/registry/type_adapter.h"

namespace vesk {

class BigIntAdapter : public TypeAdapter {
public:
    BigIntAdapter() : TypeAdapter(type_ids::kBigInt) {}

    Value readValue(BinaryReader& reader) override;
    void writeValue(BinaryWriter& writer, const Value& value) override;
    bool isExactTypeOf(const Value& value) const override { return value.is<BigInt>(); }
    bool isTypeOf(const Value& value) const override { return value.is<BigInt>(); }
};

}  // namespace vesk
