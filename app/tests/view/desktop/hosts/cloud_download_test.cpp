// The restore dialog over a real backup: the product uploads one to the local HTTP server,
// the test serves it back, the cards show its figures, the download button restores what
// was deleted locally, a wrong password changes nothing, a failed fetch keeps the old
// cards, and the sync password is reset through an alert that only its button closes.

#include "hosts_world.h"

#include "common/async_task.h"
#include "common/error_route.h"
#include "core/http/http_service.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/record_box.h"
#include "core/logic/user/user_service_logic.h"
#include "core/storage/error_log.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/desktop/hosts/cloud/cloud_card.h"
#include "view/desktop/hosts/cloud/cloud_download.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using testing_support::HttpReply;

// Feeds the restore dialog with what the product's own sync posted. uploadAndServe stores records,
// runs the upload, takes the posted body from the server's record of requests and scripts the GET
// replies from it, so a download has to open real content rather than a made-up sample. The tests
// then work the dialog by clicks and judge it by card labels, recorded feedback and the host
// service. A GET reply for /synV2 has to be scripted before openDialog, and the sync password set
// before a download is clicked. Replies come through the event loop, so results are polled for,
// and settle precedes most checks that nothing happened.
class CloudRestore : public HostsWorld {
protected:
    // The base comes first, since the server and the services used below belong to its world.
    void SetUp() override {
        HostsWorld::SetUp();
        // The write is started and not waited for, so a test that reads the log file has to poll
        // it.
        setErrorLogWriter([](const QString& entry) { runDetached(logErrorToFile(entry)); });
        // Only the upload and the user have replies here; what GET /synV2 gives is left to each
        // test.
        server.on("POST", "/synV2", HttpReply::json(R"({"success":true})"));
        server.on(
            "GET", "/user",
            HttpReply::json(
                R"({"success":true,"data":{"id":"u1","name":"li","token":"tok","status":1}})"));
        configs = InstanceRegistry::findOrPut<ConfigServiceLogic>();
        http = &httpService();
        // The configs load after the service is created. Waiting for them keeps that load from
        // running into the password changes the tests make.
        waitUntil([&] { return !configs->state().configs.isEmpty(); });
        // The id and token repeat those of the /user reply above, so the stored user and the
        // served one agree.
        auto user = std::make_shared<UserModel>(1);
        user->id = "u1";
        user->token = "tok";
        runTask(InstanceRegistry::findOrPut<UserServiceLogic>()->addUser(user));
    }
    void TearDown() override {
        // The writer goes before the base is torn down, so an error reported during the teardown
        // starts no new file write.
        setErrorLogWriter({});
        HostsWorld::TearDown();
    }

    void setSyncPassword(const QString& password) {
        runTask(configs->updateConfig(kSyncPasswordSetting, vesk::Value(password.toStdString())));
    }
    QString storedSyncPassword() {
        const auto item = runTask(configs->loadConfig(kSyncPasswordSetting));
        return item ? item->textValue().value_or("<not text>") : "<none>";
    }

    // Three hosts and a command uploaded by the product under "pw"; the test serves that
    // upload back as the backup "b1", created at 2024-05-06 07:08:09 local time, beside a
    // backup whose summary is broken.
    OrderedJson uploadAndServe() {
        storeHost("h1", "one", "127.0.0.2", "default");
        storeHost("h2", "two", "127.0.0.3", "default");
        storeHost("h3", "three", "127.0.0.4", "default");
        // One command beside three hosts and no notes gives the counts 3, 1 and 0, all different,
        // so figures shown in the wrong places would fail the test.
        runTask(InstanceRegistry::findOrPut<CommandServiceLogic>()->addCommand(
            std::make_shared<CommandModel>("c1", "n", "ls", CommandModel::CodeParams(),
                                           "2024-01-02 03:04:05", "0")));
        EXPECT_TRUE(runTask(http->syncToServer("pw")));
        const auto posts = server.requests("POST", "/synV2");
        EXPECT_EQ(posts.size(), 1u);
        const OrderedJson upload = parseJson(QByteArray::fromStdString(posts.back().body));
        OrderedJson list = OrderedJson::array();
        OrderedJson b1 = OrderedJson::object();
        b1["id"] = "b1";
        b1["userId"] = 1;
        // The content and the summary are passed on exactly as uploaded; the content opens only
        // with the password given to syncToServer.
        b1["content"] = upload.at("content");
        b1["createAt"] = "2024-05-06T07:08:09.000";
        b1["numberContent"] = upload.at("numberContent");
        list.push_back(b1);
        // A copy that differs from b1 only in its id and summary: hosts is a string, commands a
        // fraction, and notes and size are absent. Each of the four figures is therefore unusable
        // in one way or another.
        OrderedJson broken = b1;
        broken["id"] = "b2";
        broken["numberContent"] = R"({"hosts":"3","commands":2.5})";
        list.push_back(broken);
        OrderedJson reply = OrderedJson::object();
        reply["success"] = true;
        reply["data"] = list;
        server.on("GET", "/synV2", HttpReply::json(dumpJson(reply).toStdString()));
        OrderedJson one = OrderedJson::object();
        one["success"] = true;
        one["data"] = b1;
        // A download asks for its backup by id, apart from the list. Only b1 has such a reply, so
        // tests download the first card.
        server.on("GET", "/synV2/one/b1", HttpReply::json(dumpJson(one).toStdString()));
        // numberContent is a string that itself holds JSON, hence the second parse. Returning it
        // lets a test compare the size without fixing a number that depends on the upload.
        return parseJson(upload.at("numberContent").get<std::string>().c_str());
    }

    // The result is null if no dialog opened. On a first opening the cards arrive only with the
    // server's reply, so callers wait for them.
    CloudDownload* openDialog() {
        QTest::mouseClick(page()->downloadLink(), Qt::LeftButton);
        return index->findChild<CloudDownload*>();
    }
    // Tests take index 0 as b1, which relies on the cards being found in the order the server
    // listed the backups.
    QList<CloudCard*> cards(CloudDownload* dialog) const {
        return dialog->findChildren<CloudCard*>();
    }
    // The order is that of the labels in the card: hosts, commands, notes, size.
    static QStringList figures(const CloudCard* card) {
        QStringList shown;
        for (const QLabel* label : card->findChildren<QLabel*>("cloudCardFigure")) {
            shown.append(label->text());
        }
        return shown;
    }
    // The visible push button with that text, or null.
    QPushButton* button(const QString& text) const {
        for (QPushButton* candidate : index->findChildren<QPushButton*>()) {
            if (candidate->isVisible() && candidate->text() == text) {
                return candidate;
            }
        }
        return nullptr;
    }
    // The last overlay found is taken as the top one. The point near its corner is meant to miss
    // the panel it holds, so this is a click outside: it closes the restore dialog but has to
    // leave the reset alert open.
    void dismissTopOverlay() {
        QList<ModalOverlay*> overlays = index->findChildren<ModalOverlay*>();
        ASSERT_FALSE(overlays.isEmpty());
        QTest::mouseClick(overlays.last(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }
    QStringList snackBars() const {
        QStringList shown;
        for (const RecordedFeedback& item : feedback->recorded("snackbar")) {
            shown.append(item.title + "/" + item.text);
        }
        return shown;
    }

    // Replaced after a restart, since the old pointer belongs to the services of the earlier
    // start.
    std::shared_ptr<ConfigServiceLogic> configs;
    // Points at the object httpService() refers to; the fixture does not own it.
    HttpService* http = nullptr;
};

TEST_F(CloudRestore, TheCardsShowTheBackupsFiguresAndItsDownloadBringsBackDeletedHosts) {
    const OrderedJson summary = uploadAndServe();
    // The uploaded summary is checked first, so a wrong card further down points at the display
    // and not at the upload.
    EXPECT_EQ(summary.at("hosts"), 3);
    EXPECT_EQ(summary.at("commands"), 1);
    EXPECT_EQ(summary.at("notes"), 0);
    setSyncPassword("pw");
    showHostsPage();
    CloudDownload* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(eventually([&] { return cards(dialog).size() == 2; }));
    // The dialog lies inside the main window and is no top-level window of its own.
    EXPECT_EQ(dialog->window(), index.get());
    const QList<CloudCard*> shown = cards(dialog);
    // The title stops at the minute: 07:08:09.000 is shown as 07:08.
    EXPECT_EQ(shown[0]->findChild<QLabel*>("cloudCardTitle")->text(), "备份时间: 2024-05-06 07:08");
    const QString size = QString::number(summary.at("size").get<int64_t>()) + " kb";
    EXPECT_EQ(figures(shown[0]), (QStringList{"3", "1", "0", size}));
    EXPECT_EQ(figures(shown[1]), (QStringList{"-", "-", "-", "- kb"}))
        << "a figure of another kind, or missing, shows a dash";

    // h2 stays, so the restore has to work beside a host that is still there.
    runTask(hosts->deleteHost("h1"));
    runTask(hosts->deleteHost("h3"));
    QTest::mouseClick(shown[0]->downloadButton(), Qt::LeftButton);
    // Both hosts have to return. On a timeout the recorded feedback is printed, which may tell
    // why.
    ASSERT_TRUE(eventually([&] {
        return hosts->getHostById("h1") != nullptr && hosts->getHostById("h3") != nullptr;
    })) << feedback->summary().join("\n").toStdString();
    EXPECT_EQ(hosts->getHostById("h3")->name, "three");
    EXPECT_TRUE(eventually([&] { return snackBars().contains("Success/同步成功"); }));
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
    EXPECT_EQ(server.requests("GET", "/synV2/one/b1").size(), 1u);
}

TEST_F(CloudRestore, AWrongPasswordGivesTheErrorSnackBarAndChangesNothing) {
    uploadAndServe();
    // The upload was made under "pw", so the backup is fetched but its content does not open.
    setSyncPassword("wrong");
    // A deleted host gives a faulty restore something to bring back; two of the three remain.
    runTask(hosts->deleteHost("h2"));
    showHostsPage();
    CloudDownload* dialog = openDialog();
    ASSERT_TRUE(eventually([&] { return cards(dialog).size() == 2; }));
    QTest::mouseClick(cards(dialog)[0]->downloadButton(), Qt::LeftButton);
    ASSERT_TRUE(
        eventually([&] { return snackBars().contains("Error/Failed to sync data from server"); }));
    // Gives a late write the time to land before the checks that nothing changed.
    settle();
    EXPECT_EQ(hosts->getHostById("h2"), nullptr);
    EXPECT_EQ(hosts->state().hosts.size(), 2);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(CloudRestore, AReopenedDialogKeepsTheLastListWhenTheFetchFailsAndLogsIt) {
    uploadAndServe();
    showHostsPage();
    CloudDownload* dialog = openDialog();
    ASSERT_TRUE(eventually([&] { return cards(dialog).size() == 2; }));
    dismissTopOverlay();
    // The first dialog has to be gone, or openDialog could find it again in place of the new one.
    ASSERT_TRUE(eventually([&] { return index->findChild<CloudDownload*>() == nullptr; }));

    // The new reply takes the place of the list for the second fetch.
    server.on("GET", "/synV2", HttpReply::json(R"({"success":false})", 500));
    dialog = openDialog();
    // There is no wait here on purpose: the cards have to be present before the failed reply can
    // arrive.
    EXPECT_EQ(cards(dialog).size(), 2) << "at once, the list fetched last time";
    // The log entry marks the moment the failure was handled, so the checks after it see the final
    // state. The file is opened anew on each poll, as it may not exist yet.
    ASSERT_TRUE(eventually([&] {
        QFile log(errorLogPath());
        return log.open(QIODevice::ReadOnly) &&
               QString::fromUtf8(log.readAll()).contains("cloud backups");
    }));
    EXPECT_EQ(cards(dialog).size(), 2);
    // Two requests show that the second opening did ask the server and did not rely on the kept
    // list alone.
    EXPECT_EQ(server.requests("GET", "/synV2").size(), 2u);
}

TEST_F(CloudRestore, AnEmptyAccountShowsItsText) {
    server.on("GET", "/synV2", HttpReply::json(R"({"success":true,"data":[]})"));
    showHostsPage();
    CloudDownload* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // A dialog without cards looks the same before the reply, so the test waits for the request
    // and then lets the reply be handled.
    ASSERT_TRUE(eventually([&] { return server.requests("GET", "/synV2").size() == 1; }));
    settle();
    auto* empty = dialog->findChild<QLabel*>("noCloudText");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), "云端暂无同步数据");
    EXPECT_TRUE(cards(dialog).isEmpty());
}

TEST_F(CloudRestore, ResetClearsTheStoredSyncPasswordAfterAnAlertThatOnlyItsButtonCloses) {
    server.on("GET", "/synV2", HttpReply::json(R"({"success":true,"data":[]})"));
    setSyncPassword("pw");
    showHostsPage();
    CloudDownload* dialog = openDialog();
    QTest::mouseClick(dialog->resetButton(), Qt::LeftButton);
    QPushButton* acknowledge = nullptr;
    // The poll keeps the button it finds, so the same one can be compared and clicked below.
    ASSERT_TRUE(eventually([&] { return (acknowledge = button("我已知晓,确认重置")) != nullptr; }));
    auto* notice = index->findChild<QLabel*>("resetNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(),
              "1.本功能仅用于本地同步密码输入错误导致无法解密云端同步数据时使用\n"
              "2.仅清除本地的同步密码\n3.不会影响任何已同步的数据\n\n不适用于忘记同步密码的情况！");
    dismissTopOverlay();
    settle();
    // The same pointer means the first alert is still up, not a new one in its place.
    ASSERT_EQ(button("我已知晓,确认重置"), acknowledge) << "an outside click leaves the alert";
    EXPECT_EQ(storedSyncPassword(), "pw");

    QTest::mouseClick(acknowledge, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return storedSyncPassword().isEmpty(); }));
    EXPECT_EQ(button("我已知晓,确认重置"), nullptr);
    ASSERT_TRUE(eventually([&] { return !feedback->recorded("toast").isEmpty(); }));
    const RecordedFeedback toast = feedback->recorded("toast").last();
    EXPECT_EQ(toast.title + "/" + toast.text, "已重置/本地同步密码已被重置!");
    EXPECT_EQ(toast.toastKind, ToastKind::Success);
    EXPECT_TRUE(dialog->isVisible());

    // Lets pending writes finish, so the restart reads what the reset stored.
    settle();
    restart();
    configs = start<ConfigServiceLogic>(
        [](ConfigServiceLogic& s) { return !s.state().configs.isEmpty(); });
    EXPECT_EQ(storedSyncPassword(), "") << "cleared for the next start too";
}

TEST_F(CloudRestore, ResetWithNoStoredSyncPasswordClosesTheAlertWithoutAToast) {
    server.on("GET", "/synV2", HttpReply::json(R"({"success":true,"data":[]})"));
    // Removed straight from the box. The check below confirms that loadConfig then finds no
    // record, a different case from an empty password.
    runTask(RecordBox<ConfigItem>("configs").remove(kSyncPasswordSetting));
    ASSERT_EQ(storedSyncPassword(), "<none>");
    showHostsPage();
    CloudDownload* dialog = openDialog();
    QTest::mouseClick(dialog->resetButton(), Qt::LeftButton);
    QPushButton* acknowledge = nullptr;
    ASSERT_TRUE(eventually([&] { return (acknowledge = button("我已知晓,确认重置")) != nullptr; }));
    QTest::mouseClick(acknowledge, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return button("我已知晓,确认重置") == nullptr; }));
    // A toast could come after the alert has closed, so its absence is checked only after this
    // pause.
    settle();
    EXPECT_TRUE(feedback->recorded("toast").isEmpty());
    EXPECT_EQ(storedSyncPassword(), "<none>");
}

}  // namespace
