/*
 * A file-wide count of live holds and a single flag turn any number of noted requests into one
 * autoSyncCloud call.
 */
#include "core/backup/auto_sync_hold.h"

#include "core/logic/auto_sync.h"

namespace {

int holds = 0;
bool requested = false;

}  // namespace

AutoSyncHold::AutoSyncHold() {
    ++holds;
}

AutoSyncHold::~AutoSyncHold() {
    if (--holds == 0 && requested) {
        // Cleared before the call, so the same noted request cannot start a second sync.
        requested = false;
        autoSyncCloud();
    }
}

bool AutoSyncHold::deferWhileHeld() {
    if (holds == 0) {
        return false;
    }
    requested = true;
    return true;
}
