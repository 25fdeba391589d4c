// Closing the started program against the local HTTP server: confirming the close ends the process
// with exit code 0, after one upload when the settings ask for a sync before closing and at once
// without one, and only once a record saved just before has reached its box.

#include "common/async_task.h"
#include "core/common/instance_registry.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "core/storage/data_folder.h"
#include "view/desktop/home/home_page.h"
#include "view/desktop/my_app.h"
#include "view/desktop/start_up.h"

#include "event_loop.h"
#include "scripted_ui_feedback.h"
#include "task_runner.h"
#include "testing/peer.h"
#include "testing/test_http_server.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using testing_support::HttpReply;
using testing_support::TestHttpServer;

void setting(const char* name, vesk::Value value) {
    runTask(
        InstanceRegistry::findOrPut<ConfigServiceLogic>()->updateConfig(name, std::move(value)));
}

// The start as a user's: the settings are loaded before anything else is asked of them.
void startAndLoadSettings(StartUp& startUp) {
    runTask(startUp.run());
    if (!spinUntil([] {
            return !InstanceRegistry::findOrPut<ConfigServiceLogic>()->state().configs.isEmpty();
        })) {
        std::fprintf(stderr, "the settings never loaded\n");
        std::exit(1);
    }
}

// The child process: the program started against the server, signed in with a sync password,
// "sync_time" as given, then the close confirmed. The event loop's exit code becomes the process's.
[[noreturn]] void closeWithSyncTime(int64_t syncTime) {
    TestHttpServer server;
    server.on("GET", "/user",
              HttpReply::json(
                  R"({"success":true,"data":{"id":"u1","name":"li","token":"tok","status":1}})"));
    server.on("POST", "/synV2", HttpReply::json(R"({"success":true})"));
    setenv("KORVANE_SERVICE_URL", server.baseUrl().c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvane-test-bus", 1);
    StartUp startUp;
    startAndLoadSettings(startUp);
    auto user = std::make_shared<UserModel>(1);
    user->id = QStringLiteral("u1");
    user->token = QStringLiteral("tok");
    runTask(InstanceRegistry::findOrPut<UserServiceLogic>()->addUser(user));
    setting("syn_pwd", "pw");
    setting("open_sync", true);
    setting("sync_time", syncTime);
    auto feedback = ScriptedUiFeedback::install();
    feedback->answerConfirm(true);
    HomePage* home = startUp.root()->homePage();
    QTimer::singleShot(0, home, [home] { home->close(); });
    const int code = QApplication::exec();
    std::fprintf(stderr, "uploads %zu\n", server.requests("POST", "/synV2").size());
    std::exit(code);
}

// The child: a host with a password saved, the save not awaited, and the close confirmed at
// once, while the password is still on its way to the secret service. It prints whether the
// host reached the box file once the event loop has ended.
[[noreturn]] void closeRightAfterASave() {
    TestHttpServer server;
    setenv("KORVANE_SERVICE_URL", server.baseUrl().c_str(), 1);
    StartUp startUp;
    startAndLoadSettings(startUp);
    const QString id = QStringLiteral("host-saved-at-the-close");
    runDetached(InstanceRegistry::findOrPut<HostServiceLogic>()->addHost(
        std::make_shared<HostModel>(id, "10.0.0.1", 22, "default", "root", "secret", "web",
                                    std::nullopt, LoginKind::Password, "utf-8")));
    auto feedback = ScriptedUiFeedback::install();
    feedback->answerConfirm(true);
    HomePage* home = startUp.root()->homePage();
    QTimer::singleShot(0, home, [home] { home->close(); });
    const int code = QApplication::exec();
    QFile box(productFolder() + "/hosts.vesk");
    const bool stored = box.open(QIODevice::ReadOnly) && box.readAll().contains(id.toUtf8());
    std::fprintf(stderr, "stored %d\n", int(stored));
    std::exit(code);
}

TEST(CloseDeathTest, ClosingEndsWithCodeZeroAfterTheLastSyncOnlyWhenAsked) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(closeWithSyncTime(1), testing::ExitedWithCode(0), "uploads 1");
    EXPECT_EXIT(closeWithSyncTime(2), testing::ExitedWithCode(0), "uploads 0");
}

// The secret service answers over D-Bus, some turns of the event loop after the save asked.
TEST(CloseDeathTest, ARecordSavedJustBeforeTheCloseReachesItsBox) {
    std::string whyNot;
    if (!testing_support::PeerEnv::load("keyring", whyNot)) {
        GTEST_SKIP() << whyNot;
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(closeRightAfterASave(), testing::ExitedWithCode(0), "stored 1");
}

}  // namespace
