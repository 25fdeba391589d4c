#pragma once
// What the window frame needs from the settings store, the service and the cloud backup,
// which start-up wires in. Until a seam is set the frame runs without it: the setting
// counts as missing, no notice comes and closing ends the process at once.

#include "core/common/json.h"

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

    // The service's latest notice (GET "/notice/new"): the reply's body, or nothing when
    // the request failed. The side menu asks once per start.
    using LatestNotice = std::function<QCoro::Task<std::optional<OrderedJson>>()>;
    static LatestNotice& latestNotice();
};
