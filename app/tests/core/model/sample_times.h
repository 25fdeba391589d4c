#pragma once
// One second after the epoch in both kinds of date-time, for the records' tests.

#include "vesk/binary/date_time.h"

inline const vesk::DateTime kLocalSecond = vesk::DateTime::fromMillisecondsSinceEpoch(1000);
inline const vesk::DateTime kUtcSecond = vesk::DateTime::fromMillisecondsSinceEpoch(1000, true);
