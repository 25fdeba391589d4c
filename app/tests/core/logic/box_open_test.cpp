// Opening boxes through VeskHelper: where the files land, opens that overlap, and writes
// issued before a service's box has finished opening.

#include "console_capture.h"
#include "store_world.h"

#include "core/logic/host/host_service_logic.h"
#include "core/storage/data_folder_open.h"
#include "core/storage/error_log.h"
#include "core/storage/vesk_helper.h"

#include "testing/peer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class BoxOpen : public StoreWorld {};

TEST_F(BoxOpen, BoxesLandBesideTheLogUnderTheDocumentsWhateverTheCurrentDirectory) {
    const QString documents = QDir::homePath() + "/Documents/Korvane";
    ASSERT_EQ(boxFolder(), documents);
    auto box = runTask(VeskHelper::instance().openBox<HostModel>("Hosts"));
    box->put("h", std::make_shared<HostModel>("h", "a", 22, "default", "u", std::nullopt, "n",
                                              std::nullopt, LoginKind::Password, "utf-8"));
    EXPECT_TRUE(QFileInfo(documents + "/hosts.vesk").isFile());
    EXPECT_EQ(runTask(VeskHelper::instance().openBox<HostModel>("hosts")), box);
    EXPECT_FALSE(QFileInfo(workFolder() + "/Korvane").exists());

    runTask(logErrorToFile("C++ Error:\nboom\nnull"));
    EXPECT_TRUE(QFileInfo(documents + "/error_logs.log").isFile());

    // Started again from other folders, as a menu or a terminal elsewhere would: the same
    // host, nothing under those folders, and the start names the folder it chose.
    for (const QString& elsewhere : {QDir::homePath(), workFolder() + "/sub dir", QString("/")}) {
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        ASSERT_TRUE(QDir::setCurrent(elsewhere));
        const ConsoleCapture console;
        restart();
        EXPECT_NE(console.text().find(
                      ("持久化文件目录: " + QDir::homePath() + "/Documents\n").toStdString()),
                  std::string::npos)
            << console.text();
        EXPECT_NE(runTask(VeskHelper::instance().openBox<HostModel>("hosts"))->get("h"), nullptr)
            << elsewhere.toStdString();
        EXPECT_FALSE(QFileInfo(elsewhere + "/Korvane/hosts.vesk").exists())
            << elsewhere.toStdString();
    }
    ASSERT_TRUE(QDir::setCurrent(workFolder()));
}

TEST_F(BoxOpen, OverlappingOpensShareOneOpen) {
    KORVANE_REQUIRE_PEER(keyring, "keyring");
    (void)keyring;
    {
        auto hosts = start<HostServiceLogic>([](HostServiceLogic&) { return true; });
        runTask(hosts->addHost(std::make_shared<HostModel>("h", "a", 22, "default", "u",
                                                           QStringLiteral("pw"), "n", std::nullopt,
                                                           LoginKind::Password, "utf-8")));
    }
    restart();
    // The stored host has a password, so the open waits for the secret service.
    auto first = VeskHelper::instance().openBox<HostModel>("hosts");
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
    auto hosts = InstanceRegistry::put(std::make_shared<HostServiceLogic>());
    auto added =
        hosts->addHost(std::make_shared<HostModel>("h2", "b", 22, "default", "u", std::nullopt, "m",
                                                   std::nullopt, LoginKind::Password, "utf-8"));
    EXPECT_NO_THROW(runTask(std::move(added)));
    waitUntil([&] { return hosts->state().hosts.size() == 2; });
    EXPECT_EQ(hosts->getHostById("h1")->password, "pw");
    EXPECT_NE(hosts->getHostById("h2"), nullptr);
}

// A damaged box opens with the records after the damage, and the error log says where the
// whole damaged file was copied and what the lost bytes may have held.
TEST_F(BoxOpen, ARepairedBoxIsLoggedWithItsCopy) {
    writeBoxFile("damaged", "a", {3, 1});
    {
        QFile file(boxFolder() + "/damaged.vesk");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write("\x01\x02\x03");
    }
    writeBoxFile("damaged", "b", {3, 0});
    QFile original(boxFolder() + "/damaged.vesk");
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray originalBytes = original.readAll();
    original.close();

    auto box = runTask(VeskHelper::instance().openBox<vesk::Value>("damaged"));
    EXPECT_EQ(box->get("a"), vesk::Value(true));
    EXPECT_EQ(box->get("b"), vesk::Value(false));
    const QStringList copies =
        QDir(boxFolder()).entryList({QStringLiteral("damaged.vesk.damaged-*")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    QFile copy(boxFolder() + "/" + copies.front());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), originalBytes);

    QFile log(errorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString entries = QString::fromUtf8(log.readAll());
    EXPECT_EQ(entries.count(QStringLiteral("Recovering corrupted box: damaged\n")), 1);
    EXPECT_TRUE(entries.contains(copy.fileName())) << entries.toStdString();
    // A deletion frame among the lost bytes brings its record back: the entry says so.
    EXPECT_TRUE(entries.contains(QStringLiteral("records deleted there may reappear")))
        << entries.toStdString();
}

// The start's opening of every box: a box that another holder has locked reads as another
// Korvane on the folder, a box that cannot be read names its error, and a folder that opens
// leaves every box open for the services.
TEST_F(BoxOpen, TheStartOpensEveryBoxOrSaysWhyItCannot) {
    {
        vesk::VeskImpl holder;
        holder.init(boxFolder().toStdString());
        holder.openBox<vesk::Value>("configs");
        const std::optional<DataFolderFailure> failure = openEveryBox();
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->inUse);
        EXPECT_EQ(failure->message().toStdString(),
                  (QStringLiteral("Korvane 已在运行，数据目录：") + boxFolder()).toStdString());
    }
    restart();
    // A frame whose checksum holds around a type id that no adapter has.
    writeBoxFile(QStringLiteral("notes"), "n", {200});
    {
        const std::optional<DataFolderFailure> failure = openEveryBox();
        ASSERT_TRUE(failure);
        EXPECT_FALSE(failure->inUse);
        EXPECT_EQ(failure->message().toStdString(),
                  (QStringLiteral("无法打开数据目录 ") + boxFolder() +
                   QStringLiteral("：Cannot read, unknown typeId: 200. No adapter is "
                                  "registered for it."))
                      .toStdString());
    }
    QFile::remove(boxFolder() + "/notes.vesk");
    restart();
    EXPECT_FALSE(openEveryBox());
    for (const char* box : {"hosts", "configs", "note_groups", "activestatus"}) {
        EXPECT_TRUE(vesk::Vesk().isBoxOpen(box)) << box;
    }
}

}  // namespace
