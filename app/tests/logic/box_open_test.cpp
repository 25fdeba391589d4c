// Opening boxes through VeskHelper: where the files land, opens that overlap, and writes
// issued before a service's box has finished opening.

#include "store_world.h"

#include "core/logic/host/host_service_logic.h"
#include "core/storage/error_log.h"
#include "core/storage/vesk_helper.h"

#include "testing/peer.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Opens boxes by name through the one VeskHelper and checks which file and which object come back.
// The two later tests first store a host with a password through HostServiceLogic, let go of the
// service and call restart(), so that the next open meets a record already stored. They then act
// without waiting for that open, one with a second open and one with an addHost.
class BoxOpen : public StoreWorld {};

TEST_F(BoxOpen, BoxesLandUnderTheCurrentDirectoryAndTheLogUnderTheDocuments) {
    auto box = runTask(VeskHelper::instance().openBox<HostModel>("Hosts"));
    box->put("h", std::make_shared<HostModel>("h", "a", 22, "default", "u", std::nullopt, "n",
                                              std::nullopt, LoginKind::Password, "utf-8"));
    EXPECT_TRUE(QFileInfo(boxFolder() + "/hosts.vesk").isFile());
    // Compares pointers: "Hosts" and "hosts" name one box, whose file name is in lower case.
    EXPECT_EQ(runTask(VeskHelper::instance().openBox<HostModel>("hosts")), box);

    runTask(logErrorToFile("C++ Error:\nboom\nnull"));
    EXPECT_TRUE(QFileInfo(QDir::homePath() + "/Documents/Korvane/error_logs.log").isFile());
    EXPECT_FALSE(QFileInfo(boxFolder() + "/error_logs.log").exists());
}

TEST_F(BoxOpen, OverlappingOpensShareOneOpen) {
    KORVANE_REQUIRE_PEER(keyring, "keyring");
    (void)keyring;
    {
        // The inner block drops the test's handle on this service before restart().
        auto hosts = start<HostServiceLogic>([](HostServiceLogic&) { return true; });
        runTask(hosts->addHost(std::make_shared<HostModel>("h", "a", 22, "default", "u",
                                                           QStringLiteral("pw"), "n", std::nullopt,
                                                           LoginKind::Password, "utf-8")));
    }
    restart();
    // The stored host has a password, so the open waits for the secret service.
    auto first = VeskHelper::instance().openBox<HostModel>("hosts");
    // Started before either task is run to its end, and in other letters, so both the overlap and
    // the case of the name are covered.
    auto second = VeskHelper::instance().openBox<HostModel>("HOSTS");
    const auto a = runTask(std::move(first));
    const auto b = runTask(std::move(second));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->get("h")->password, "pw");
}

TEST_F(BoxOpen, AWriteBeforeTheBoxHasOpenedWaitsForTheOpen) {
    {
        auto hosts = start<HostServiceLogic>([](HostServiceLogic&) { return true; });
        runTask(hosts->addHost(std::make_shared<HostModel>("h1", "a", 22, "default", "u",
                                                           QStringLiteral("pw"), "n", std::nullopt,
                                                           LoginKind::Password, "utf-8")));
    }
    restart();
    // Registered directly and not waited for, so addHost below can run while the box is still
    // opening.
    auto hosts = InstanceRegistry::put(std::make_shared<HostServiceLogic>());
    auto added =
        hosts->addHost(std::make_shared<HostModel>("h2", "b", 22, "default", "u", std::nullopt, "m",
                                                   std::nullopt, LoginKind::Password, "utf-8"));
    EXPECT_NO_THROW(runTask(std::move(added)));
    // The end of addHost need not mean the state lists both hosts, so the lookups wait for h1 and
    // h2.
    waitUntil([&] { return hosts->state().hosts.size() == 2; });
    // The early write must not cost the stored record its password.
    EXPECT_EQ(hosts->getHostById("h1")->password, "pw");
    EXPECT_NE(hosts->getHostById("h2"), nullptr);
}

}  // namespace
