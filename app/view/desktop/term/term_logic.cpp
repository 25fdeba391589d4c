/*
 * Finds the shared navigation controller while the workspace controller is built.
 */
#include "view/desktop/term/term_logic.h"

#include "core/common/instance_registry.h"

TermLogic::TermLogic() : indexLogic(InstanceRegistry::findOrPut<IndexLogic>()) {}
