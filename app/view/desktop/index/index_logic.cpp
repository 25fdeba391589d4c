/*
 * Passes a route name to the navigator, or does nothing while none exists.
 */
#include "view/desktop/index/index_logic.h"

#include "view/desktop/index/index_navigator.h"

void IndexLogic::navigate(const QString& name) {
    if (auto* navigator = qobject_cast<IndexNavigator*>(state->navigatorKey)) {
        navigator->replace(name);
    }
}
