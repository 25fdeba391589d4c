#pragma once
// JSON pieces shared by the records' JSON forms, beside the strict readers of json.h:
// optional fields written as null, and date-times as ISO-8601 text.

#include "core/common/json.h"

#include "vesk/binary/date_time.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

OrderedJson jsonOf(const std::optional<QString>& text);
OrderedJson jsonOf(const std::optional<int64_t>& integer);
OrderedJson jsonOf(const vesk::DateTime& dateTime);
OrderedJson jsonOf(const std::optional<vesk::DateTime>& dateTime);

// A required ISO-8601 text.
vesk::DateTime reqDateTime(const OrderedJson& object, std::string_view key);
// Nothing when missing or null.
std::optional<vesk::DateTime> optDateTime(const OrderedJson& object, std::string_view key);
