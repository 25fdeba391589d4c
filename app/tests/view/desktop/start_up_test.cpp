// The whole start in this process, twice, as two starts of the program: the window comes
// up with the theme and font of the settings, the old data is imported 3 seconds after
// the start and not sooner, and the next start skips the import.

#include "view/desktop/start_up.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/main_theme_model.h"
#include "core/http/http_service.h"
#include "core/import/host_storage.h"
#include "core/import/old_key_value_store.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "platform/secret/secret_store.h"
#include "view/desktop/home/home_page.h"
#include "view/desktop/my_app.h"

#include "event_loop.h"
#include "qt_printers.h"
#include "task_runner.h"

#include "vesk/vesk_impl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void writeOldFile() {
    OrderedJson file = OrderedJson::object();
    file["hosts"] = R"([{"host":"10.0.0.1","port":22,"username":"root","uuid":"h1"},
                        {"host":"10.0.0.2","port":22,"username":"root"}])";
    QDir().mkpath(QFileInfo(OldKeyValueStore::defaultPath()).absolutePath());
    QFile old(OldKeyValueStore::defaultPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(dumpJson(file));
}

qsizetype hostCount() {
    return InstanceRegistry::findOrPut<HostServiceLogic>()->state().hosts.size();
}

bool importFlagSet() {
    const auto configs = InstanceRegistry::findOrPut<ConfigServiceLogic>();
    const auto flag = runTask(configs->loadConfig(QStringLiteral("is_import_old_data")));
    return flag && flag->boolValue() == true;
}

// What a new process would not have: the registry, the open boxes, the secrets of the run.
void endProcess(std::unique_ptr<StartUp>& startUp) {
    // As closing the window does: a request still under way (the start notice) ends here,
    // while its service is there to hear it, instead of waiting for ever once it is gone.
    if (const auto http = InstanceRegistry::find<HttpService>()) {
        http->client().abortAll();
    }
    startUp.reset();
    InstanceRegistry::clear();
    vesk::VeskImpl::resetInstance();
    SecretStore::instance().reset();
}

TEST(StartUp, ImportsTheOldDataThreeSecondsAfterTheStartAndOnlyOnce) {
    // Secrets stay in this run; no desktop keyring is touched.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvane-test-bus", 1);
    writeOldFile();

    QElapsedTimer clock;
    clock.start();
    auto startUp = std::make_unique<StartUp>();
    runTask(startUp->run());
    ASSERT_NE(startUp->root(), nullptr);
    EXPECT_TRUE(startUp->root()->homePage()->isVisible());
    EXPECT_EQ(InstanceRegistry::find<HostStorage>(), nullptr);
    // A first start: the default font and the dark theme.
    ASSERT_TRUE(spinUntil([] {
        return !InstanceRegistry::findOrPut<ConfigServiceLogic>()->state().configs.isEmpty();
    }));
    EXPECT_EQ(startUp->root()->fontFamily.get(), "Alibaba");
    EXPECT_EQ(mainThemeModel().get(), kDarkThemeModel);
    EXPECT_EQ(hostCount(), 0);

    ASSERT_TRUE(spinUntil([] { return InstanceRegistry::find<HostStorage>() != nullptr; }));
    EXPECT_GE(clock.elapsed(), kOldDataImportDelayMilliseconds);
    ASSERT_TRUE(spinUntil([] { return importFlagSet() && hostCount() == 2; }));
    runTask(InstanceRegistry::findOrPut<ConfigServiceLogic>()->updateConfig(
        QStringLiteral("theme_model"), vesk::Value(int64_t(kLightThemeModel))));
    spinFor(100);
    endProcess(startUp);

    testing::internal::CaptureStdout();
    startUp = std::make_unique<StartUp>();
    runTask(startUp->run());
    EXPECT_TRUE(spinUntil([] { return mainThemeModel().get() == kLightThemeModel; }));
    ASSERT_TRUE(spinUntil([] { return InstanceRegistry::find<HostStorage>() != nullptr; }));
    spinFor(200);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("导入旧数据"), std::string::npos) << printed;
    EXPECT_NE(printed.find("load over"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("load old data"), std::string::npos) << printed;
    // The host without an id would come back under a new one.
    EXPECT_EQ(hostCount(), 2);
    endProcess(startUp);
    mainThemeModel().set(kDarkThemeModel);
}

}  // namespace
