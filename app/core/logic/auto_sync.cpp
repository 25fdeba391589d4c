/*
 * Holds one process-wide routine in a function-local static and starts it detached, unless it is
 * empty.
 */
#include "core/logic/auto_sync.h"

#include "common/async_task.h"

namespace {

AutoSyncRoutine& routine() {
    static AutoSyncRoutine installed;
    return installed;
}

}  // namespace

// The parameter hides the function of the same name, hence the `::`.
void setAutoSyncRoutine(AutoSyncRoutine routine) {
    ::routine() = std::move(routine);
}

void autoSyncCloud() {
    if (routine()) {
        runDetached(routine()());
    }
}
