#pragma once
// Holds the auto-sync while a restore's adds and updates run. Each restored record would
// otherwise start an upload of its own, every one built from a half-restored store; while
// a hold lives, a request is only noted, and when the last hold goes the noted requests
// become one auto-sync, which reads the sync settings as any other would.

class AutoSyncHold {
public:
    AutoSyncHold();
    ~AutoSyncHold();
    AutoSyncHold(const AutoSyncHold&) = delete;
    AutoSyncHold& operator=(const AutoSyncHold&) = delete;

    // True when a hold lives; the request is then noted for its end.
    static bool deferWhileHeld();
};
