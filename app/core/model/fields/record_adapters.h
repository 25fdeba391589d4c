#pragma once
// The thirteen record adapters, registered under their type ids before any box that holds
// records is read.

namespace vesk {
class TypeRegistryImpl;
}

void registerRecordAdapters(vesk::TypeRegistryImpl& registry);
