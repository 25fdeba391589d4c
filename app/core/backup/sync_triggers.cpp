#include "core/backup/sync_triggers.h"

#include "common/async_task.h"
#include "common/console.h"
#include "core/backup/auto_sync_hold.h"
#include "core/backup/sync_bound.h"
#include "core/common/instance_registry.h"
#include "core/http/http_service.h"
#include "core/logic/config/config_service_logic.h"

#include <QCoroSignal>
#include <QTimer>

#include <memory>

namespace {

constexpr int64_t kSyncBeforeClose = 1;
constexpr int64_t kSyncOnChange = 2;

// True when "sync_time" holds `when` and "open_sync" is true.
QCoro::Task<bool> settingsAsk(int64_t when) {
    const auto configs = InstanceRegistry::findOrPut<ConfigServiceLogic>();
    const QString syncTime = QStringLiteral("sync_time");
    const std::shared_ptr<ConfigItem> time = co_await configs->loadConfig(syncTime);
    if (!time || time->intValue() != when) {
        co_return false;
    }
    const QString openSync = QStringLiteral("open_sync");
    const std::shared_ptr<ConfigItem> open = co_await configs->loadConfig(openSync);
    co_return open && open->boolValue() == true;
}

// The close sync in flight: `ended` fires once the sync has ended or its bound has passed.
struct SyncRun {
    explicit SyncRun(std::chrono::milliseconds limit) : bound(limit, [this] { ended.start(0); }) {
        ended.setSingleShot(true);
    }

    QTimer ended;
    SyncBound bound;
    bool finished = false;
};

QCoro::Task<> runAndSignal(std::shared_ptr<SyncRun> run) {
    try {
        co_await httpService().autoSync(&run->bound);
    } catch (const std::exception& error) {
        printLine(QStringLiteral("Sync before close failed: ") + QString::fromUtf8(error.what()));
    }
    run->finished = true;
    run->ended.start(0);
}

}  // namespace

QCoro::Task<> syncOnChange() {
    if (AutoSyncHold::deferWhileHeld()) {
        co_return;
    }
    // Never a co_await inside a condition: GCC 12 lays out such a coroutine's frame so
    // that resuming it, once it has waited there, jumps to a garbage address.
    const bool wanted = co_await settingsAsk(kSyncOnChange);
    if (wanted) {
        runDetached(httpService().autoSync());
    }
}

QCoro::Task<> syncBeforeClose(std::chrono::milliseconds bound) {
    bool wanted = false;
    try {
        wanted = co_await settingsAsk(kSyncBeforeClose);
    } catch (const std::exception& error) {
        printLine(QStringLiteral("Sync before close failed: ") + QString::fromUtf8(error.what()));
        co_return;
    }
    if (!wanted) {
        co_return;
    }
    const auto run = std::make_shared<SyncRun>(bound);
    runDetached(runAndSignal(run));
    if (!run->finished) {
        co_await qCoro(&run->ended, &QTimer::timeout);
    }
    if (!run->finished) {
        printLine(QStringLiteral("Sync before close: not done within %1 ms, left behind")
                      .arg(bound.count()));
        httpService().client().abortAll();
    }
}
