/*
 * Runs the start as one coroutine on the StartUp object, which must outlive run() because the
 * steps after each co_await still use its members. A failure to open the boxes comes back as a
 * value and turns the run aside into stopTheStart, which leaves root() null and ends the program
 * through its dialog.
 */
#include "view/desktop/start_up.h"

#include "common/async_task.h"
#include "common/console.h"
#include "core/backup/sync_triggers.h"
#include "core/common/instance_registry.h"
#include "core/http/api/notice_api.h"
#include "core/http/http_service.h"
#include "core/i18n/toolkit_translations.h"
#include "core/import/host_storage.h"
#include "core/import/old_key_value_store.h"
#include "core/logic/config/config_service_logic.h"
#include "core/model/fields/record_adapters.h"
#include "core/storage/data_folder_open.h"
#include "core/storage/error_log.h"
#include "core/storage/product_folders.h"
#include "core/storage/vesk_helper.h"
#include "view/desktop/my_app.h"
#include "view/desktop/seams/frame_seams.h"

#include <QCoreApplication>
#include <QMessageBox>

// Defined here, where MyApp is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
StartUp::StartUp() = default;
StartUp::~StartUp() = default;

namespace {

// An empty result means that the setting is absent or holds no boolean, which a caller can tell
// apart from a stored false.
QCoro::Task<std::optional<bool>> readTermAutoCloseMenu() {
    const QString name = QStringLiteral("term_auto_close_menu");
    const auto configs = InstanceRegistry::findOrPut<ConfigServiceLogic>();
    const std::shared_ptr<ConfigItem> item = co_await configs->loadConfig(name);
    co_return item ? item->boolValue() : std::nullopt;
}

// The start cannot go on without its boxes: the user is told why, and the program ends once
// the dialog is closed.
void stopTheStart(const DataFolderFailure& failure) {
    const QString message = failure.message();
    printLine(message);
    runDetached(logErrorToFile(message));
    auto* dialog = new QMessageBox(QMessageBox::Critical, QStringLiteral("Korvane 无法启动"),
                                   message, QMessageBox::Ok);
    // The dialog has no parent and is shown without blocking, so it frees itself on closing and
    // this function returns at once.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QMessageBox::finished, [] { QCoreApplication::exit(1); });
    dialog->show();
}

}  // namespace

QCoro::Task<> StartUp::run() {
    // Before any dialog of the toolkit can show.
    installToolkitTranslations(*QCoreApplication::instance());
    co_await VeskHelper::instance().initVesk();
    tightenProductFolders();
    registerRecordAdapters(vesk::Vesk());
    if (const std::optional<DataFolderFailure> failure = openEveryBox()) {
        stopTheStart(*failure);
        co_return;
    }
    httpService();
    const QString oldDataPath = OldKeyValueStore::defaultPath();
    _oldData = co_await OldKeyValueStore::open(oldDataPath);
    scheduleOldDataImport(_oldData);
    // These hooks are filled before MyApp is built, so they are in place by the time its window
    // exists.
    FrameSeams::termAutoCloseMenu() = readTermAutoCloseMenu;
    FrameSeams::latestNotice() = &NoticeApi::getNew;
    FrameSeams::lastSyncBeforeClose() = [] { return syncBeforeClose(); };
    _root = std::make_unique<MyApp>();
    _root->showWindow();
}
