#pragma once
// Date-times of the records: an instant in microseconds with a flag telling UTC from local
// time (vesk::DateTime, which boxes store to the millisecond). In JSON they are ISO-8601
// text: "yyyy-MM-ddTHH:mm:ss.mmm", three more digits when the microseconds are not zero,
// and "Z" at the end of a UTC value; a local value has no zone designator.

#include "vesk/binary/date_time.h"

#include <QDateTime>
#include <QString>

// The current local time, to the microsecond.
vesk::DateTime localNow();

QString toIso8601(const vesk::DateTime& dateTime);

// The same instant to the millisecond, in UTC or in local time as the value is meant.
QDateTime toQDateTime(const vesk::DateTime& dateTime);

// Reads the extended and the basic form ("2024-05-01T08:30:00.123456", "20240501T083000"),
// with a space instead of "T", a date alone, "Z" or an offset such as "+08:00" (both give
// a UTC value). Anything else fails with JsonTypeError.
vesk::DateTime parseIso8601(const QString& text);
