#pragma once
// Names of C++ types as messages show them: the class name without its namespaces
// ("HostModel", not "app::HostModel").

#include <string>
#include <typeinfo>

namespace vesk {

std::string typeName(const std::type_info& type);

}  // namespace vesk
