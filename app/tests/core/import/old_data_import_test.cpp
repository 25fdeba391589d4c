// The one-time import of the earlier version's data through the record services: it starts 3
// seconds after the old file was opened and not sooner, maps every kind into the boxes (a broken
// entry skipped, the rest imported), and is skipped at every later start.

#include "core/import/host_storage.h"
#include "core/import/old_key_value_store.h"
#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "core/storage/vesk_helper.h"

#include "qt_printers.h"
#include "store_world.h"
#include "task_runner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

// The old file as the earlier version wrote it: each value a JSON text of an array.
void writeOldFile() {
    const auto text = [](const char* array) { return OrderedJson(array); };
    OrderedJson file = OrderedJson::object();
    file["groups"] = text(R"([{"name":"生产","color":-769226,"hostCount":2,"uuid":"g1"}])");
    file["secures"] = text(R"([{"uuid":"k1","name":"deploy","type":"RSA","length":2048,
        "privateKey":"-----BEGIN-----\r\nAAAA\r\n-----END-----\r\n","privateKeyPassword":""}])");
    file["hosts"] = text(R"([
        {"host":"10.0.0.1","port":22,"username":"root","uuid":"h1","group":"g1","keyPath":"k1"},
        {"host":"10.0.0.2","username":"root","uuid":"h2"},
        {"host":"10.0.0.3","port":2222,"username":"admin","password":"pw"}])");
    file["commandFolder"] = text(R"([{"name":"运维","uuid":"f1"}])");
    file["command"] = text(R"([
        {"name":"重启","statement":"systemctl restart {[$unit]}","parameterCount":1,
         "uuid":"c1","folderId":"f1"},
        {"name":"broken","parameterCount":0,"uuid":"c2"}])");
    QDir().mkpath(QFileInfo(OldKeyValueStore::defaultPath()).absolutePath());
    QFile old(OldKeyValueStore::defaultPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(dumpJson(file));
}

template <class Record>
QStringList idsInBox(const QString& name) {
    const auto box = runTask(VeskHelper::instance().openBox<Record>(name));
    QStringList ids;
    for (const auto& record : box->values()) {
        ids.append(record->id);
    }
    ids.sort();
    return ids;
}

class OldDataImport : public StoreWorld {
protected:
    void SetUp() override {
        StoreWorld::SetUp();
        writeOldFile();
    }

    // Registers the settings store as start-up does and waits for its merge.
    std::shared_ptr<ConfigServiceLogic> startSettings() {
        return start<ConfigServiceLogic>(
            [](ConfigServiceLogic& configs) { return !configs.state().configs.isEmpty(); });
    }

    static std::shared_ptr<ConfigItem> flag(ConfigServiceLogic& configs) {
        return runTask(configs.loadConfig(QStringLiteral("is_import_old_data")));
    }

    // Runs one import to its end, as registering a HostStorage does.
    void importOnce() {
        const auto store = runTask(OldKeyValueStore::open(OldKeyValueStore::defaultPath()));
        runTask(HostStorage(store).importOldData());
        settle();
    }

    // Every readable entry of the old file has reached its service's list.
    static bool importedAll() {
        return InstanceRegistry::findOrPut<GroupServiceLogic>()->state().groups.size() == 1 &&
               InstanceRegistry::findOrPut<CertificateServiceLogic>()
                       ->state()
                       .certificates.size() == 1 &&
               InstanceRegistry::findOrPut<HostServiceLogic>()->state().hosts.size() == 2 &&
               InstanceRegistry::findOrPut<CommandServiceLogic>()->state().commands.size() == 1;
    }
};

TEST_F(OldDataImport, StartsThreeSecondsAfterTheFileOpensAndMapsEveryReadableEntry) {
    const auto configs = startSettings();
    QElapsedTimer clock;
    clock.start();
    scheduleOldDataImport(runTask(OldKeyValueStore::open(OldKeyValueStore::defaultPath())));
    settle();
    EXPECT_EQ(InstanceRegistry::find<HostStorage>(), nullptr);
    EXPECT_EQ(idsInBox<HostModel>("hosts"), QStringList());

    waitUntil([] { return InstanceRegistry::find<HostStorage>() != nullptr; });
    EXPECT_GE(clock.elapsed(), kOldDataImportDelayMilliseconds);
    waitUntil([&] { return flag(*configs)->boolValue() == true; });
    // The adds are not awaited by the import; their secrets may take a while to store.
    waitUntil(importedAll);

    EXPECT_EQ(idsInBox<GroupModel>("groups"), QStringList({"g1"}));
    EXPECT_EQ(idsInBox<CertificateModel>("certificates"), QStringList({"k1"}));
    EXPECT_EQ(idsInBox<CommandGroupModel>("commandGroups"), QStringList({"f1"}));
    EXPECT_EQ(idsInBox<CommandModel>("commands"), QStringList({"c1"}));
    // The host without a port is skipped; the one without an id gets a new one.
    const QStringList hosts = idsInBox<HostModel>("hosts");
    ASSERT_EQ(hosts.size(), 2);
    EXPECT_TRUE(hosts.contains("h1"));

    const auto hostService = InstanceRegistry::findOrPut<HostServiceLogic>();
    const auto h1 = hostService->getHostById("h1");
    ASSERT_NE(h1, nullptr);
    EXPECT_EQ(h1->connectionType, LoginKind::PrivateKey);
    EXPECT_EQ(h1->certificateId, std::optional<QString>("k1"));
    EXPECT_EQ(h1->groupId, "g1");
    const auto key =
        InstanceRegistry::findOrPut<CertificateServiceLogic>()->getCertificateById("k1");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->privateKey, "-----BEGIN-----\nAAAA\n-----END-----");
    EXPECT_EQ(InstanceRegistry::findOrPut<GroupServiceLogic>()->getGroupById("g1")->color,
              "FFF44336");
    const auto command = InstanceRegistry::findOrPut<CommandServiceLogic>()->getCommandById("c1");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->groupId, std::optional<QString>("f1"));
    ASSERT_TRUE(command->codeParams.has_value());
    EXPECT_EQ(command->codeParams->size(), 1);
    // Each add of a group, key, host or command asks for a sync; the folders do not.
    EXPECT_EQ(autoSyncCalls, 5);
}

TEST_F(OldDataImport, ALaterStartSkipsTheImport) {
    startSettings();
    importOnce();
    waitUntil(importedAll);
    ASSERT_EQ(idsInBox<HostModel>("hosts").size(), 2);
    // The user deletes an imported host; the old file still holds it.
    runTask(InstanceRegistry::findOrPut<HostServiceLogic>()->deleteHost("h1"));

    restart();
    const auto configs = startSettings();
    EXPECT_EQ(flag(*configs)->boolValue(), std::optional<bool>(true));
    const int syncsBefore = autoSyncCalls;
    importOnce();
    // Neither the deleted host nor a second copy of the host without an id comes back.
    EXPECT_EQ(idsInBox<HostModel>("hosts").size(), 1);
    EXPECT_FALSE(idsInBox<HostModel>("hosts").contains("h1"));
    EXPECT_EQ(autoSyncCalls, syncsBefore);
}

TEST_F(OldDataImport, AFlagThatIsNotStoredYetIsCreatedAndSet) {
    const auto configs = startSettings();
    const auto box = runTask(VeskHelper::instance().openBox<ConfigItem>("configs"));
    box->deleteKey("is_import_old_data");
    ASSERT_EQ(flag(*configs), nullptr);

    importOnce();
    waitUntil(importedAll);
    EXPECT_EQ(idsInBox<GroupModel>("groups"), QStringList({"g1"}));
    ASSERT_NE(flag(*configs), nullptr);
    EXPECT_EQ(flag(*configs)->boolValue(), std::optional<bool>(true));
}

}  // namespace
