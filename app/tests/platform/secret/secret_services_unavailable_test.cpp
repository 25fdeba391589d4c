// A host with a password, stored while no secret service answers: the program says so,
// keeps the password for this run and writes it nowhere; after a restart it is gone.

#include "store_world.h"

#include "core/logic/host/host_service_logic.h"
#include "platform/secret/secret_store.h"

#include "scripted_ui_feedback.h"

namespace {

class SecretsWithoutService : public StoreWorld {};

TEST_F(SecretsWithoutService, KeptForTheRunOnlyAndNeverInTheClear) {
    auto feedback = ScriptedUiFeedback::install();
    {
        auto hosts = start<HostServiceLogic>([](HostServiceLogic&) { return true; });
        runTask(hosts->addHost(std::make_shared<HostModel>(
            "h1", "10.0.0.1", 22, "default", "root", QStringLiteral("no-store-pw"), "web",
            std::nullopt, LoginKind::Password, "utf-8")));
        EXPECT_EQ(hosts->getHostById("h1")->password, "no-store-pw");
        EXPECT_FALSE(SecretStore::instance().isAvailable());
    }
    ASSERT_EQ(feedback->recorded("toast").size(), 1);
    EXPECT_EQ(feedback->recorded("toast")[0].title, "密钥服务不可用");
    EXPECT_EQ(filesHolding("no-store-pw"), QStringList());

    restart();
    auto hosts =
        start<HostServiceLogic>([](HostServiceLogic& s) { return !s.state().hosts.isEmpty(); });
    EXPECT_EQ(hosts->getHostById("h1")->password, std::nullopt);
}

}  // namespace
