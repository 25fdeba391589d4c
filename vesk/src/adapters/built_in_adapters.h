#pragma once

#include "vesk/registry/type_registry_impl.h"

namespace vesk {

// Registers, as internal adapters and in this order, ids 18, 16 and 17.
void registerBuiltInAdapters(TypeRegistryImpl& registry);

}  // namespace vesk
