/*
 * Writes absent values as JSON null and date-times as ISO-8601 text, and reads such text back. The
 * optional reader forgives a missing or null field, but a text that is present and malformed
 * throws in both readers.
 */
#include "core/model/fields/json_fields.h"

#include "core/model/fields/date_time_text.h"

OrderedJson jsonOf(const std::optional<QString>& text) {
    return text ? toJson(*text) : OrderedJson(nullptr);
}

OrderedJson jsonOf(const std::optional<int64_t>& integer) {
    return integer ? OrderedJson(*integer) : OrderedJson(nullptr);
}

OrderedJson jsonOf(const vesk::DateTime& dateTime) {
    return toJson(toIso8601(dateTime));
}

OrderedJson jsonOf(const std::optional<vesk::DateTime>& dateTime) {
    return dateTime ? jsonOf(*dateTime) : OrderedJson(nullptr);
}

vesk::DateTime reqDateTime(const OrderedJson& object, std::string_view key) {
    return parseIso8601(reqString(object, key));
}

std::optional<vesk::DateTime> optDateTime(const OrderedJson& object, std::string_view key) {
    const std::optional<QString> text = optString(object, key);
    return text ? std::optional(parseIso8601(*text)) : std::nullopt;
}
