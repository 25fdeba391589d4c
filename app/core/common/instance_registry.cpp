#include "core/common/instance_registry.h"

std::unordered_map<std::type_index, std::shared_ptr<void>>& InstanceRegistry::instances() {
    static std::unordered_map<std::type_index, std::shared_ptr<void>> map;
    return map;
}

void InstanceRegistry::clear() {
    // Move the instances out first: a destructor may look into the registry.
    auto doomed = std::move(instances());
    instances().clear();
    doomed.clear();
}
