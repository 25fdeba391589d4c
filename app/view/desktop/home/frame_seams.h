#pragma once
// What the window frame needs from the settings store and the cloud backup, which are
// wired in by start-up once those services exist. Until a seam is set the frame runs
// without it: the setting counts as missing and closing ends the process at once.

#include <QCoroTask>

#include <functional>
#include <optional>

class FrameSeams {
public:
    // The close path's last sync: after "确定" the process ends only once this has finished
    // or failed (its failure is ignored). It decides itself whether to sync ("sync_time" 1,
    // "软件关闭前", and "open_sync" true) and must end in bounded time.
    using LastSyncBeforeClose = std::function<QCoro::Task<>()>;
    static LastSyncBeforeClose& lastSyncBeforeClose();

    // The setting "term_auto_close_menu", read once when the main layout is set up; nothing
    // when it is missing.
    using TermAutoCloseMenu = std::function<QCoro::Task<std::optional<bool>>()>;
    static TermAutoCloseMenu& termAutoCloseMenu();
};
