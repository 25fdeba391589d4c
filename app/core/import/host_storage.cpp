/*
 * After a delay, a HostStorage is registered, and its start hook runs the import as a detached
 * coroutine. That coroutine checks the import flag first, then reads each kind of old record from
 * the shared store and passes it on: groups, certificates, hosts and commands to their services,
 * command folders directly to their box. The flag is changed last. The coroutine uses its
 * HostStorage again after being suspended, so the instance has to stay alive until the import is
 * done.
 */
#include "core/import/host_storage.h"

#include "common/async_task.h"
#include "common/console.h"
#include "core/common/instance_registry.h"
#include "core/common/util/date_util.h"
#include "core/import/old_lists.h"
#include "core/import/old_records.h"
#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "core/storage/box_names.h"
#include "core/storage/vesk_helper.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

inline const QString kImportFlag = QStringLiteral("is_import_old_data");

// The flag as stored, or its default when the settings store has not stored it yet.
QCoro::Task<std::shared_ptr<ConfigItem>> importFlag(ConfigServiceLogic& configs) {
    // A stored flag wins over the default, so an import already recorded as done is not repeated.
    const std::shared_ptr<ConfigItem> stored = co_await configs.loadConfig(kImportFlag);
    if (stored) {
        co_return stored;
    }
    const QList<std::shared_ptr<ConfigItem>> defaults =
        co_await configs.state().getDefaultConfigs();
    for (const auto& item : defaults) {
        if (item->name == kImportFlag) {
            co_return item;
        }
    }
    // Without a flag there would be nothing to mark as done, so the import fails here, before it
    // has read or stored a single record.
    throw std::logic_error("the settings have no default for is_import_old_data");
}

template <class Record>
QList<std::shared_ptr<Record>> recordsOf(const vesk::Box<Record>& box) {
    QList<std::shared_ptr<Record>> records;
    for (auto& record : box.values()) {
        records.append(std::move(record));
    }
    return records;
}

}  // namespace

void scheduleOldDataImport(std::shared_ptr<OldKeyValueStore> store) {
    // Precise, because a coarse timer may fire up to 5% early, which is 150 ms of these 3000. The
    // lambda holds its own reference to the store, keeping it alive through the wait, and with
    // qApp as context the call is dropped if the application object goes first.
    QTimer::singleShot(kOldDataImportDelayMilliseconds, Qt::PreciseTimer, qApp, [store] {
        printLine(QStringLiteral("导入旧数据"));
        InstanceRegistry::put(std::make_shared<HostStorage>(store));
    });
}

// The hook returns without waiting for the import; the coroutine goes on from the event loop
// whenever something it awaits is ready.
void HostStorage::onStart() {
    runDetached(importOldData());
}

QCoro::Task<> HostStorage::importOldData() {
    printLine(QStringLiteral("-----------------------init"));
    const auto configs = InstanceRegistry::findOrPut<ConfigServiceLogic>();
    const std::shared_ptr<ConfigItem> flag = co_await importFlag(*configs);
    if (flag->boolValue() == true) {
        printLine(QStringLiteral("load over"));
        co_return;
    }
    printLine(QStringLiteral("load old data"));
    // These three steps are plain calls that start their adds in array order and do not wait for
    // them to finish.
    _importGroups();
    _importCertificates();
    _importHosts();
    // Awaited before the commands, so the old folders have been put into their box by the time a
    // command that names one is added.
    co_await _importCommandGroups();
    co_await reloadCommand();
    // Set after the steps above, so an exception that leaves one of them also leaves the flag as
    // it was. The item found at the start is changed in place, then saved.
    flag->value = vesk::Value(true);
    runDetached(configs->saveConfig(flag));
}

void HostStorage::_importGroups() {
    const auto service = InstanceRegistry::findOrPut<GroupServiceLogic>();
    const auto groups = readOldList(*_store, "groups", groupFromOld);
    // A missing or unreadable list becomes an empty one, so the loop does nothing and the import
    // goes on with the next kind.
    for (const auto& group : groups.value_or(QList<std::shared_ptr<GroupModel>>())) {
        runDetached(service->addGroup(group));
    }
}

void HostStorage::_importCertificates() {
    const auto service = InstanceRegistry::findOrPut<CertificateServiceLogic>();
    const auto certificates = readOldList(*_store, "secures", certificateFromOld);
    for (const auto& certificate :
         certificates.value_or(QList<std::shared_ptr<CertificateModel>>())) {
        runDetached(service->addCertificate(certificate));
    }
}

void HostStorage::_importHosts() {
    const auto service = InstanceRegistry::findOrPut<HostServiceLogic>();
    const auto hosts = readOldList(*_store, "hosts", hostFromOld);
    // Nothing is printed when the key is missing or unreadable, whereas a readable empty array
    // still prints a count of 0.
    if (!hosts) {
        return;
    }
    printLine(QStringLiteral("--------hostsList%1").arg(hosts->size()));
    for (const auto& host : *hosts) {
        runDetached(service->addHost(host));
    }
}

QCoro::Task<> HostStorage::_importCommandGroups() {
    const auto service = InstanceRegistry::findOrPut<CommandServiceLogic>();
    const auto box = co_await VeskHelper::instance().openBox<CommandGroupModel>(kCommandGroupsBox);
    // The list is filled from the box before the old folders go in, so it holds just the records
    // the box had until then.
    service->state().commandGroups.replace(recordsOf(*box));
    // Taken once, so all folders of this import carry the same time. The lambda may capture it by
    // reference because readOldList calls it before returning.
    const QString now = getCurrentTimeStr();
    const auto folders = readOldList(*_store, "commandFolder", [&](const OrderedJson& folder) {
        return commandGroupFromOld(folder, now);
    });
    // Straight into the box: no auto-sync, and the list shows them at its next reload.
    for (const auto& group : folders.value_or(QList<std::shared_ptr<CommandGroupModel>>())) {
        box->put(toUtf8Lossy(group->id), group);
    }
}

QCoro::Task<> HostStorage::reloadCommand() {
    const auto service = InstanceRegistry::findOrPut<CommandServiceLogic>();
    const auto box = co_await VeskHelper::instance().openBox<CommandModel>(kCommandsBox);
    // The existing commands are loaded into the list first; the old ones then go through
    // addCommand one by one, unlike the folders, which bypass their service.
    service->state().commands.replace(recordsOf(*box));
    const QString now = getCurrentTimeStr();
    const auto commands = readOldList(*_store, "command", [&](const OrderedJson& command) {
        return commandFromOld(command, now);
    });
    for (const auto& command : commands.value_or(QList<std::shared_ptr<CommandModel>>())) {
        runDetached(service->addCommand(command));
    }
}
