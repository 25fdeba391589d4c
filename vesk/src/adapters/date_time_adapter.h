#pragma once
// The two date-time adapters. A date-time the program made is written with its zone flag
// (id 18); one read from a value without time zone (id 16) is written back as id 16, because
// the registry prefers the adapter of the exact type (`LocalDateTime`) over the general one.

#include "vesk/binary/frame.h"
#include "vesk/registry/type_adapter.h"

namespace vesk {

class DateTimeWithTimezoneAdapter : public TypeAdapter {
public:
    DateTimeWithTimezoneAdapter() : TypeAdapter(type_ids::kDateTimeWithTimezone) {}

    Value readValue(BinaryReader& reader) override;
    void writeValue(BinaryWriter& writer, const Value& value) override;
    bool isExactTypeOf(const Value& value) const override;
    bool isTypeOf(const Value& value) const override;
};

class DateTimeAdapter : public TypeAdapter {
public:
    DateTimeAdapter() : TypeAdapter(type_ids::kDateTime) {}

    Value readValue(BinaryReader& reader) override;
    void writeValue(BinaryWriter& writer, const Value& value) override;
    bool isExactTypeOf(const Value& value) const override;
    bool isTypeOf(const Value& value) const override;
};

}  // namespace vesk
