/*
 * Adds the date-time and big-integer adapters to a registry.
 */
#include "adapters/built_in_adapters.h"

#include "adapters/big_int_adapter.h"
#include "adapters/date_time_adapter.h"

namespace vesk {

void registerBuiltInAdapters(TypeRegistryImpl& registry) {
    registry.registerAdapter(std::make_shared<DateTimeWithTimezoneAdapter>(), true);
    // Still chosen for local date-times although registered second, since an exact match beats
    // order.
    registry.registerAdapter(std::make_shared<DateTimeAdapter>(), true);
    registry.registerAdapter(std::make_shared<BigIntAdapter>(), true);
}

}  // namespace vesk
