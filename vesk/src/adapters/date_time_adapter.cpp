/*
 * Stores date-times as a millisecond count, followed by a UTC flag in one form and alone in the
 * other. The type tests below decide between the forms: they look at the local mark, which a read
 * of the short form sets.
 */
#include "adapters/date_time_adapter.h"

#include "vesk/binary/binary_reader.h"
#include "vesk/binary/binary_writer.h"

namespace vesk {

Value DateTimeWithTimezoneAdapter::readValue(BinaryReader& reader) {
    const int64_t milliseconds = reader.readInt();
    const bool isUtc = reader.readBool();
    return DateTime::fromMillisecondsSinceEpoch(milliseconds, isUtc);
}

void DateTimeWithTimezoneAdapter::writeValue(BinaryWriter& writer, const Value& value) {
    const auto& dateTime = value.as<DateTime>();
    writer.writeInt(dateTime.millisecondsSinceEpoch());
    writer.writeBool(dateTime.isUtc());
}

bool DateTimeWithTimezoneAdapter::isExactTypeOf(const Value& value) const {
    const auto* dateTime = value.getIf<DateTime>();
    return dateTime != nullptr && !dateTime->isLocalDateTime();
}

bool DateTimeWithTimezoneAdapter::isTypeOf(const Value& value) const {
    // Takes local date-times too, unlike the exact test, so it can serve as the fallback for them.
    return value.is<DateTime>();
}

Value DateTimeAdapter::readValue(BinaryReader& reader) {
    return DateTime::localDateTime(reader.readInt());
}

void DateTimeAdapter::writeValue(BinaryWriter& writer, const Value& value) {
    writer.writeInt(value.as<DateTime>().millisecondsSinceEpoch());
}

bool DateTimeAdapter::isExactTypeOf(const Value& value) const {
    const auto* dateTime = value.getIf<DateTime>();
    return dateTime != nullptr && dateTime->isLocalDateTime();
}

bool DateTimeAdapter::isTypeOf(const Value& value) const {
    // No wider than the exact test: this payload has no flag, so a date-time with one would lose
    // it here.
    return isExactTypeOf(value);
}

}  // namespace vesk
