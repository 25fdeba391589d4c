#pragma once
// When the cloud backup uploads by itself: after a change of a stored record, when
// "sync_time" is 2 (on every change) and "open_sync" is true (syncOnChange, declared with
// the service API that installs it); and when the window closes, when "sync_time" is 1
// (before the program closes) and "open_sync" is true.

#include <QCoroTask>

#include <chrono>

inline constexpr std::chrono::seconds kCloseSyncBound{20};

// The last sync before the program exits, for the close path: runs HttpService::autoSync
// when the settings ask for a sync before closing, and returns when it has ended or `bound`
// has passed, whichever comes first; then the requests still in flight are ended. The bound
// counts the network part only (see SyncBound): the sync-password dialog does not use it up,
// and cancelling that dialog ends the sync at once. A service that takes the connection and
// never answers cannot keep the program from exiting. Never fails: the program exits
// whatever happened.
QCoro::Task<> syncBeforeClose(std::chrono::milliseconds bound = kCloseSyncBound);
