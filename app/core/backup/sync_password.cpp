// HttpService::checkSynPwd: the sync password, set once by the user and kept only on this
// machine.

#include "common/async_task.h"
#include "common/ui_feedback.h"
#include "core/backup/sync_bound.h"
#include "core/http/http_service.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/user/user_service_logic.h"

// An empty string means "do not sync": both autoSync and syncFromServer stop on it. A stored
// password is returned without a dialog.
QCoro::Task<QString> HttpService::checkSynPwd(SyncBound* bound) {
    if (!_userService->isLogin()) {
        showToastFlat(QStringLiteral("无法同步"), QStringLiteral("未登录，请先选择登录"),
                      ToastKind::Warning);
        co_return QString();
    }
    co_await _userService->fetchUser();
    const std::shared_ptr<ConfigItem> item =
        co_await _configService->loadConfig(kSyncPasswordSetting);
    if (!item) {
        co_return QString();
    }
    if (const std::optional<QString> stored = item->textValue(); stored && !stored->isEmpty()) {
        co_return *stored;
    }
    // The limit may have run out during the two awaits above; no dialog is opened for a sync that
    // is already abandoned.
    if (bound && bound->passed()) {
        co_return QString();
    }
    // The time the user takes to answer is no time on the network.
    if (bound) {
        bound->pause();
    }
    const std::optional<SyncPasswordEntry> entry = co_await UiFeedback::current().askSyncPassword();
    // Resumed before the answer is checked, so the count goes on after a cancelled or mistyped
    // entry as well.
    if (bound) {
        bound->resume();
    }
    if (!entry || entry->password.isEmpty() || entry->confirmation.isEmpty()) {
        showToastFlat(QStringLiteral("提示"), QStringLiteral("输入不能为空"), ToastKind::Warning);
        co_return QString();
    }
    if (entry->password != entry->confirmation) {
        showToastFlat(QStringLiteral("提示"), QStringLiteral("两次密码输入不一致"),
                      ToastKind::Warning);
        co_return QString();
    }
    item->value = vesk::Value(toUtf8Lossy(entry->password));
    // Saving is not awaited: the caller gets the typed password at once and can go on while the
    // setting is being written.
    runDetached(_configService->saveConfig(item));
    co_return entry->password;
}
