// The cloud backup against the local HTTP server over real boxes: what an upload carries
// (openssl decrypts it with the key the test derives itself), the sync password and its
// checks, which changes upload (also while the settings box is still opening), the restore
// that never deletes, a wrong password that changes nothing, the boxes every reader opens,
// and the bounded sync before closing.

#include "common/async_task.h"
#include "common/timer_source.h"
#include "core/backup/sync_triggers.h"
#include "core/http/http_service.h"
#include "core/import/host_storage.h"
#include "core/import/old_key_value_store.h"
#include "core/logic/auto_sync.h"
#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/forward/forward_service_logic.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "core/logic/note_groups/note_groups_service_logic.h"
#include "core/logic/notes/notes_service_logic.h"
#include "core/logic/user/user_service_logic.h"

#include "manual_timer_source.h"
#include "openssl_cli.h"
#include "qt_printers.h"
#include "service_world.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using testing_support::HttpReply;
using vesk::DateTime;

// "pw" reversed with U+001F between its characters, as the key derivation reads it.
const QByteArray kObfuscatedPw = "w\x1Fp";

// The default password is what the failed restores look for afterwards: "secret" still in place
// means that the backup's record was not written over it.
std::shared_ptr<HostModel> host(const QString& id, const QString& password = "secret") {
    return std::make_shared<HostModel>(id, "10.0.0.1", 22, "default", "root",
                                       std::optional<QString>(password), "host " + id, std::nullopt,
                                       LoginKind::Password, "utf-8");
}

// Creation and update get the same time, given in seconds and turned into milliseconds. Uploads
// list the later update first.
std::shared_ptr<NoteModel> note(const QString& id, int64_t updatedSeconds) {
    const auto at = DateTime::fromMillisecondsSinceEpoch(updatedSeconds * 1000);
    return std::make_shared<NoteModel>(id, "t", "c", at, at, "g1", QString("c"));
}

std::shared_ptr<NoteGroupModel> noteGroup(const QString& id) {
    const auto at = DateTime::fromMillisecondsSinceEpoch(50000);
    return std::make_shared<NoteGroupModel>(id, "group " + id, at, at);
}

// The key is a parameter because forwards carry their id under "uuid".
QStringList idsOf(const OrderedJson& list, const char* key = "id") {
    QStringList ids;
    for (const OrderedJson& element : list) {
        ids.append(QString::fromStdString(element.at(key).get<std::string>()));
    }
    return ids;
}

// The file names of the boxes the record stores keep. A reader that spells a box another way
// opens a file of its own, which no store ever shows.
const QStringList kStoreBoxFiles = {"activestatus.vesk", "certificates.vesk", "commandgroups.vesk",
                                    "commands.vesk",     "configs.vesk",      "forwards.vesk",
                                    "groups.vesk",       "highlights.vesk",   "hosts.vesk",
                                    "note_groups.vesk",  "notes.vesk",        "user.vesk"};

// Runs the real services and their boxes against a local server whose replies the tests set.
// Stores may show a change some time after the call that caused it has ended, so the tests wait
// for a state with waitUntil, and use settle where something must not happen.
class CloudSync : public ServiceWorld {
protected:
    void SetUp() override {
        ServiceWorld::SetUp();
        // The replies are in place before the service API starts, so that a request made during
        // its start finds them.
        server.on(
            "GET", "/user",
            HttpReply::json(
                R"({"success":true,"data":{"id":"u1","name":"li","token":"tok","status":1}})"));
        server.on("POST", "/synV2", HttpReply::json(R"({"success":true})"));
        // Comes before the wait below, which reads the state of the settings service without
        // checking that the service is there.
        http = &httpService();
        // The settings are stored once their defaults are merged in.
        waitUntil([&] { return !service<ConfigServiceLogic>()->state().configs.isEmpty(); });
    }
    template <class Service>
    std::shared_ptr<Service> service() {
        // Looked up anew at each call, so that after a restart the tests get the new service and
        // not one from before. The result is used unchecked: the service has to be running.
        return InstanceRegistry::find<Service>();
    }

    // The id and token are the ones the server's /user reply gives, and the token is what the
    // upload test expects in the "ktoken" header.
    void signIn() {
        auto user = std::make_shared<UserModel>(1);
        user->id = "u1";
        user->token = "tok";
        runTask(service<UserServiceLogic>()->addUser(user));
    }

    void setting(const char* name, vesk::Value value) {
        runTask(service<ConfigServiceLogic>()->updateConfig(name, std::move(value)));
    }

    // The two words in angle brackets keep a missing record and a value that is no text apart from
    // the empty string, which is what the tests find while no password has been given.
    QString storedSyncPassword() {
        const auto item = runTask(service<ConfigServiceLogic>()->loadConfig("syn_pwd"));
        return item ? item->textValue().value_or("<not text>") : "<none>";
    }

    // Counts the requests that arrived, whatever the reply was: refused uploads and those left
    // without an answer count too. clearLog sets it back to zero.
    size_t uploads() const { return server.requests("POST", "/synV2").size(); }

    // The document of the last upload, decrypted by openssl.
    OrderedJson uploadedDocument() const {
        const auto posts = server.requests("POST", "/synV2");
        EXPECT_FALSE(posts.empty());
        const OrderedJson body = parseJson(QByteArray::fromStdString(posts.back().body));
        const QByteArray content = QByteArray::fromStdString(body.at("content").get<std::string>());
        // The key is derived from "pw" alone, so an upload made with another password does not
        // come out as the document here.
        return parseJson(opensslDecrypt(deriveWithOpenssl(kObfuscatedPw), content));
    }

    // Serves a backup holding the document, encrypted by openssl under "pw".
    void serveBackup(const QString& id, const QByteArray& document) {
        // The document is encrypted as it stands and need not be JSON; one test uses that to get
        // past the decryption and fail at the parsing.
        const QByteArray content = opensslEncrypt(deriveWithOpenssl(kObfuscatedPw), document);
        OrderedJson reply = OrderedJson::object();
        reply["success"] = true;
        reply["data"]["id"] = id.toStdString();
        reply["data"]["content"] = content.toStdString();
        server.on("GET", ("/synV2/one/" + id).toStdString(),
                  HttpReply::json(dumpJson(reply).toStdString()));
    }

    static QStringList strayBoxFiles() {
        // Looks at the files on disk and not at the services: a box opened under a wrong name
        // leaves a file here even if nothing was ever written to it by a store.
        QStringList stray = QDir(boxFolder()).entryList({"*.vesk"}, QDir::Files);
        stray.removeIf([](const QString& name) { return kStoreBoxFiles.contains(name); });
        return stray;
    }

    int hostVersion(const QString& id) {
        const auto found = service<HostServiceLogic>()->getHostById(id);
        // -1 stands for a host that is not there. A newly added host has version 1, and an update
        // by a restore raises it by one.
        return found ? int(found->version) : -1;
    }

    // Not owned. It has to be fetched again from httpService() after the services were cleared and
    // restarted.
    HttpService* http = nullptr;
};

TEST_F(CloudSync, UploadCarriesEveryStoredRecordInItsListsOrder) {
    signIn();
    // Records go in against the order the upload must show: h2 before h1, Zoo before abc, the note
    // of second 100 before that of second 200. An upload in the order of insertion would fail the
    // checks below.
    runTask(service<HostServiceLogic>()->addHost(host("h2", "pw-2")));
    runTask(service<HostServiceLogic>()->addHost(host("h1", "pw-1")));
    runTask(service<GroupServiceLogic>()->addGroup(std::make_shared<GroupModel>("g-z", "Zoo", "")));
    runTask(service<GroupServiceLogic>()->addGroup(std::make_shared<GroupModel>("g-a", "abc", "")));
    runTask(service<NotesServiceLogic>()->addNote(note("n-old", 100)));
    runTask(service<NotesServiceLogic>()->addNote(note("n-new", 200)));
    runTask(service<NoteGroupsServiceLogic>()->addGroup(noteGroup("g1")));
    runTask(service<CommandServiceLogic>()->addCommand(std::make_shared<CommandModel>(
        "c1", "n", "ls", CommandModel::CodeParams(), "2024-01-02 03:04:05", "0")));
    runTask(service<ForwardServiceLogic>()->addForward(
        std::make_shared<ForwardModel>("f1", "", "h1", "0", "l", "1", "r", "2")));
    // The notes list shows a search result; the upload still carries every note.
    runTask(service<NotesServiceLogic>()->fetchNotesByKeyword("nothing matches"));

    EXPECT_TRUE(runTask(http->syncToServer("pw")));
    const OrderedJson document = uploadedDocument();
    QStringList keys;
    // items() walks the keys in the order they have in the text, so this compares the order of the
    // lists and not just their names.
    for (const auto& [key, value] : document.items()) {
        keys.append(QString::fromStdString(key));
    }
    EXPECT_EQ(keys, (QStringList{"hosts", "commands", "certificates", "groups", "commandGroups",
                                 "notes", "noteGroups", "forwards"}));
    EXPECT_EQ(idsOf(document["hosts"]), (QStringList{"h1", "h2"}));
    // The host's password comes from the secret store.
    EXPECT_EQ(document["hosts"][0]["password"], "pw-1");
    EXPECT_EQ(idsOf(document["groups"]), (QStringList{"g-a", "g-z"}));
    EXPECT_EQ(idsOf(document["notes"]), (QStringList{"n-new", "n-old"}));
    EXPECT_EQ(idsOf(document["commands"]), QStringList{"c1"});
    EXPECT_EQ(idsOf(document["noteGroups"]), QStringList{"g1"});
    EXPECT_EQ(idsOf(document["forwards"], "uuid"), QStringList{"f1"});

    const auto post = server.requests("POST", "/synV2").back();
    EXPECT_EQ(post.header("ktoken"), "tok");
    const OrderedJson body = parseJson(QByteArray::fromStdString(post.body));
    // numberContent is text inside the JSON body, so it has to be parsed a second time.
    const OrderedJson summary = parseJson(QByteArray::fromStdString(body["numberContent"]));
    EXPECT_EQ(dumpJson(summary),
              "{\"hosts\":2,\"commands\":1,\"certificates\":0,\"groups\":2,\"commandGroups\":0,"
              "\"notes\":2,\"noteGroups\":1,\"forwards\":1,\"size\":" +
                  QByteArray::number(qRound(body["content"].get<std::string>().size() / 1024.0)) +
                  "}");
}

TEST_F(CloudSync, OnlyAnAcceptedUploadCountsAsSynced) {
    signIn();
    setting("syn_pwd", "pw");
    // An upload counts when both the status and the body say so: the last case carries
    // "success":true in its body but comes with status 500, and must be reported as a failure.
    struct Case {
        const char* what;
        HttpReply reply;
        QStringList feedback;
    };
    const QList<Case> cases = {
        {"accepted",
         HttpReply::json(R"({"success":true})"),
         {"toast:同步中:数据同步中，请稍等", "toast:同步完成:全部数据已同步完成"}},
        {"refused",
         HttpReply::json(R"({"success":false,"message":"quota"})"),
         {"toast:同步中:数据同步中，请稍等", "snackbar:Error:Failed to sync data to server"}},
        {"status 500",
         HttpReply::json(R"({"success":true})", 500),
         {"toast:同步中:数据同步中，请稍等", "snackbar:Error:Failed to sync data to server"}},
    };
    for (const Case& c : cases) {
        server.on("POST", "/synV2", c.reply);
        // A new recorder for each case, since summary() gives everything recorded since it was
        // installed.
        feedback = ScriptedUiFeedback::install();
        // A refused upload does not throw out of autoSync; it ends in a snackbar, which is why the
        // loop can go on to the next case.
        runTask(http->autoSync());
        EXPECT_EQ(feedback->summary(), c.feedback) << c.what;
    }
}

TEST_F(CloudSync, SyncPasswordIsAskedUntilTwoEqualEntriesAreGiven) {
    runTask(http->autoSync());
    EXPECT_EQ(feedback->summary(), QStringList{"toast:无法同步:未登录，请先选择登录"});
    // The sign-in is checked before anything else: neither the password question nor a request is
    // made.
    EXPECT_EQ(server.requests().size(), 0u);

    signIn();
    struct Case {
        // No value means that the dialog was cancelled; it gets the same message as a field left
        // empty.
        std::optional<SyncPasswordEntry> entry;
        const char* toast;
    };
    const QList<Case> cases = {
        {std::nullopt, "toast:提示:输入不能为空"},
        {SyncPasswordEntry{"", "pw"}, "toast:提示:输入不能为空"},
        {SyncPasswordEntry{"pw", ""}, "toast:提示:输入不能为空"},
        {SyncPasswordEntry{"pw", "pW"}, "toast:提示:两次密码输入不一致"},
    };
    for (const Case& c : cases) {
        feedback = ScriptedUiFeedback::install();
        feedback->answerSyncPassword(c.entry);
        runTask(http->autoSync());
        // The entry "syncPassword::" records the question itself. It comes up again in each case
        // because the failed one before it stored nothing.
        EXPECT_EQ(feedback->summary(), (QStringList{"syncPassword::", c.toast})) << c.toast;
        EXPECT_EQ(storedSyncPassword(), "");
    }
    EXPECT_EQ(uploads(), 0u);

    feedback = ScriptedUiFeedback::install();
    feedback->answerSyncPassword(SyncPasswordEntry{"pw", "pw"});
    runTask(http->autoSync());
    EXPECT_EQ(uploads(), 1u);
    // The password may still be on its way into the settings when autoSync ends, so this waits
    // instead of comparing at once.
    waitUntil([&] { return storedSyncPassword() == "pw"; });
    // Asked once: the next sync uses the stored password without a question.
    feedback = ScriptedUiFeedback::install();
    runTask(http->autoSync());
    EXPECT_EQ(uploads(), 2u);
    EXPECT_TRUE(feedback->recorded("syncPassword").isEmpty());
    // Called for its checks: the second upload has to decrypt with the key of "pw", which shows
    // that the stored password was the one used.
    uploadedDocument();
}

TEST_F(CloudSync, ChangesUploadOnlyWhenSyncingOnEveryChangeIsOn) {
    signIn();
    setting("syn_pwd", "pw");
    // sync_time 2 means a sync on every change and 1 a sync before closing; open_sync is the
    // switch over both. The third case has both right and is the one that uploads.
    struct Case {
        int64_t syncTime;
        bool openSync;
        size_t uploads;
    };
    const QList<Case> cases = {{1, true, 0}, {2, false, 0}, {2, true, 1}};
    int added = 0;
    for (const Case& c : cases) {
        // Cleared before the settings change, so the single upload allowed in the last case also
        // shows that changing a setting does not upload by itself.
        server.clearLog();
        setting("sync_time", c.syncTime);
        setting("open_sync", c.openSync);
        runTask(service<HostServiceLogic>()->addHost(host("h" + QString::number(++added))));
        // Where no upload is due there is nothing to wait for. settle() then gives an unwanted
        // one, or a second one, time to arrive before the count is checked.
        if (c.uploads > 0) {
            waitUntil([&] { return uploads() >= c.uploads; });
        }
        settle();
        EXPECT_EQ(uploads(), c.uploads) << c.syncTime << " " << c.openSync;
    }
}

TEST_F(CloudSync, AChangeRightAfterAStartWaitsForTheSettingsBoxAndUploads) {
    signIn();
    setting("syn_pwd", "pw");
    setting("sync_time", 2);
    setting("open_sync", true);
    // The services start again over the boxes written above, so the settings have to be read back
    // from disk.
    restart();
    start<UserServiceLogic>([](UserServiceLogic& users) { return users.isLogin(); });
    // The service API's start opens the settings box, which first reads the sync password
    // from the secret store; the check of the settings waits for that open to end.
    httpService();
    // Called without first waiting for the settings, as SetUp does. Were the check to read them
    // before the box is open, it would find neither the switch nor the password.
    runTask(syncOnChange());
    waitUntil([&] { return uploads() >= 1; });
    settle();
    EXPECT_EQ(uploads(), 1u);
    // A question here would mean that the password was taken as empty because it had not been read
    // yet.
    EXPECT_TRUE(feedback->recorded("syncPassword").isEmpty());
}

TEST_F(CloudSync, RestoreAddsAndUpdatesAndNeverDeletes) {
    signIn();
    setting("syn_pwd", "pw");
    runTask(service<HostServiceLogic>()->addHost(host("local-only")));
    runTask(service<HostServiceLogic>()->addHost(host("h1")));
    // h1 is in the store already and comes back with another password, h2 and k1 are new, and
    // local-only is missing from the backup. There is no "forwards" list, which a restore accepts.
    const QByteArray document =
        "{\"hosts\":[" + dumpJson(host("h1", "restored")->toJson()) + "," +
        dumpJson(host("h2")->toJson()) +
        "],\"commands\":[],\"certificates\":[{\"id\":\"k1\",\"name\":\"key\",\"length\":2048,"
        "\"privateKey\":\"PEM\",\"privateKeyPassword\":null,\"version\":3}],\"groups\":[],"
        "\"commandGroups\":[],\"notes\":[],\"noteGroups\":[]}";
    serveBackup("b1", document);

    runTask(http->syncFromServer("b1"));
    EXPECT_EQ(feedback->summary(), QStringList{"snackbar:Success:同步成功"});
    const auto hosts = service<HostServiceLogic>();
    const auto keys = service<CertificateServiceLogic>();
    // The restore can report success before the stores show its records, so the checks wait for
    // the two new ones.
    waitUntil([&] { return hosts->getHostById("h2") && keys->getCertificateById("k1"); });
    EXPECT_TRUE(hosts->getHostById("local-only"));
    // The update raised the local version from 1 to 2. The new certificate below keeps the version
    // 3 that its record in the backup carries.
    EXPECT_EQ(hostVersion("h1"), 2);
    EXPECT_EQ(hosts->getHostById("h1")->password, "restored");
    EXPECT_EQ(hostVersion("h2"), 1);
    EXPECT_EQ(keys->getCertificateById("k1")->version, 3);

    // The same backup once more: now all its records exist, so h2 goes from 1 to 2, k1 from 3 to 4
    // and h1 from 2 to 3.
    runTask(http->syncFromServer("b1"));
    waitUntil(
        [&] { return hostVersion("h2") == 2 && keys->getCertificateById("k1")->version == 4; });
    // local-only, h1 and h2: restoring twice updates by id and adds no duplicates.
    EXPECT_EQ(hosts->state().hosts.get().size(), 3);
    EXPECT_EQ(hostVersion("h1"), 3);
}

TEST_F(CloudSync, RestoreWithSyncOnEveryChangeUploadsOnceAtTheEnd) {
    signIn();
    setting("syn_pwd", "pw");
    setting("sync_time", 2);
    setting("open_sync", true);
    QByteArray hosts;
    for (const char* id : {"h1", "h2", "h3", "h4"}) {
        // Puts a comma before each host but the first.
        hosts += (hosts.isEmpty() ? "" : ",") + dumpJson(host(id)->toJson());
    }
    serveBackup("b1", "{\"hosts\":[" + hosts +
                          "],\"commands\":[],\"certificates\":[],\"groups\":[],"
                          "\"commandGroups\":[],\"notes\":[" +
                          dumpJson(note("n1", 5)->toJson()) + "],\"noteGroups\":[]}");

    runTask(http->syncFromServer("b1"));
    // Four hosts and a note are written with syncing on every change switched on. If each write
    // uploaded, there would be up to five uploads; settle() gives further ones time to show.
    waitUntil([&] { return uploads() >= 1; });
    settle();
    EXPECT_EQ(uploads(), 1u);
    // The one upload was built from the whole restore.
    EXPECT_EQ(idsOf(uploadedDocument()["hosts"]), (QStringList{"h1", "h2", "h3", "h4"}));
}

TEST_F(CloudSync, FailedRestoresShowTheErrorAndChangeNothing) {
    signIn();
    runTask(service<HostServiceLogic>()->addHost(host("h1")));
    // The backup holds h1 with the password "other", so a restore that wrote anything would be
    // seen in the version or in the password.
    const QByteArray document = "{\"hosts\":[" + dumpJson(host("h1", "other")->toJson()) +
                                "],\"commands\":[],\"certificates\":[],\"groups\":[],"
                                "\"commandGroups\":[],\"notes\":[],\"noteGroups\":[]}";
    serveBackup("b1", document);
    server.on("GET", "/synV2/one/gone", HttpReply::json("{}", 500));
    // Encrypted with the right key, so the decryption succeeds and the failure comes from the
    // text, which is not JSON.
    serveBackup("not-json", "hosts: []");

    struct Case {
        const char* what;
        QString password;
        QString backup;
        QStringList feedback;
    };
    // The message that ends each failed restore. A wrong password puts a toast about the
    // decryption before it.
    const QStringList error = {"snackbar:Error:Failed to sync data from server"};
    const QList<Case> cases = {
        {"wrong password", "Pw", "b1",
         QStringList{"toast:同步失败:信息解密失败，请检查同步密码是否正确"} + error},
        {"failed request", "pw", "gone", error},
        {"no JSON inside", "pw", "not-json", error},
    };
    for (const Case& c : cases) {
        // The password changes per case: "Pw" differs from the "pw" of the backup in one letter's
        // case, which is enough for another key.
        setting("syn_pwd", vesk::Value(toUtf8Lossy(c.password)));
        feedback = ScriptedUiFeedback::install();
        runTask(http->syncFromServer(c.backup));
        // A write that came late would otherwise land after the checks and go unnoticed.
        settle();
        EXPECT_EQ(feedback->summary(), c.feedback) << c.what;
        EXPECT_EQ(hostVersion("h1"), 1) << c.what;
        EXPECT_EQ(service<HostServiceLogic>()->getHostById("h1")->password, "secret") << c.what;
    }
}

TEST_F(CloudSync, BackupWithoutNotesStopsThereAndOneWithoutForwardsIsWhole) {
    signIn();
    setting("syn_pwd", "pw");
    // Left without its closing brace, so that the two backups can end differently.
    const QByteArray head = "{\"hosts\":[" + dumpJson(host("h1")->toJson()) +
                            "],\"commands\":[],\"certificates\":[],\"groups\":[],"
                            "\"commandGroups\":[]";
    serveBackup("no-notes", head + "}");
    serveBackup("no-forwards",
                head + ",\"notes\":[" + dumpJson(note("n1", 5)->toJson()) + "],\"noteGroups\":[]}");

    // The hosts are restored before the missing "notes" list ends the run with an error, so h1 is
    // in the store although the restore reports a failure.
    runTask(http->syncFromServer("no-notes"));
    EXPECT_EQ(feedback->summary(), QStringList{"snackbar:Error:Failed to sync data from server"});
    waitUntil([&] { return hostVersion("h1") == 1; });

    feedback = ScriptedUiFeedback::install();
    // "forwards" may be missing: the restore is reported as a success, and the note shows that it
    // went past the point where the other one stopped.
    runTask(http->syncFromServer("no-forwards"));
    EXPECT_EQ(feedback->summary(), QStringList{"snackbar:Success:同步成功"});
    waitUntil([&] { return service<NotesServiceLogic>()->getNoteById("n1") != nullptr; });
}

TEST_F(CloudSync, BackupRestoreAndImportReadTheBoxesOfTheStores) {
    signIn();
    setting("syn_pwd", "pw");
    runTask(service<HostServiceLogic>()->addHost(host("h1")));
    runTask(service<GroupServiceLogic>()->addGroup(std::make_shared<GroupModel>("g-a", "abc", "")));
    runTask(service<CertificateServiceLogic>()->addCertificate(
        std::make_shared<CertificateModel>("k1", "key", 2048, "PEM", std::nullopt)));
    // One record goes into each of the eight stores, some pointing at others: the command at group
    // cg1, the note at g1, the forward at host h1.
    runTask(service<CommandServiceLogic>()->addCommandGroup(
        std::make_shared<CommandGroupModel>("cg1", "ops", "2024-01-02 03:04:05")));
    runTask(service<CommandServiceLogic>()->addCommand(std::make_shared<CommandModel>(
        "c1", "n", "ls", CommandModel::CodeParams(), "2024-01-02 03:04:05", "cg1")));
    runTask(service<NoteGroupsServiceLogic>()->addGroup(noteGroup("g1")));
    runTask(service<NotesServiceLogic>()->addNote(note("n1", 100)));
    runTask(service<ForwardServiceLogic>()->addForward(
        std::make_shared<ForwardModel>("f1", "", "h1", "0", "l", "1", "r", "2")));

    EXPECT_TRUE(runTask(http->syncToServer("pw")));
    const OrderedJson document = uploadedDocument();
    for (const char* list : {"hosts", "commands", "certificates", "groups", "commandGroups",
                             "notes", "noteGroups", "forwards"}) {
        // A reader that opened a box under another name would find it empty and give a size of 0
        // for that list.
        EXPECT_EQ(document[list].size(), 1u) << list;
    }
    EXPECT_EQ(strayBoxFiles(), QStringList());

    // The backup restored into an empty data folder, as on a new machine.
    const OrderedJson upload =
        parseJson(QByteArray::fromStdString(server.requests("POST", "/synV2").back().body));
    OrderedJson reply = OrderedJson::object();
    reply["success"] = true;
    reply["data"]["id"] = "b1";
    // The uploaded text goes back unchanged, so here the application decrypts what it encrypted
    // itself, with openssl taking no part.
    reply["data"]["content"] = upload.at("content");
    server.on("GET", "/synV2/one/b1", HttpReply::json(dumpJson(reply).toStdString()));
    // The services go first, then the box store, then the files: deleting the folder earlier would
    // pull the files from under boxes that are still open.
    InstanceRegistry::clear();
    vesk::VeskImpl::resetInstance();
    ASSERT_TRUE(QDir(boxFolder()).removeRecursively());
    restart();
    // The pointer from SetUp belongs to the services that were cleared above.
    http = &httpService();
    waitUntil([&] { return !service<ConfigServiceLogic>()->state().configs.isEmpty(); });
    // The user's box was deleted with the folder, so the restore needs a new sign-in, and the
    // password is set again as on a new machine.
    signIn();
    setting("syn_pwd", "pw");
    runTask(http->syncFromServer("b1"));
    const auto notes = service<NotesServiceLogic>();
    const auto noteGroups = service<NoteGroupsServiceLogic>();
    // Waits for the record of each list, since the stores may show them at different times.
    waitUntil([&] {
        return notes->getNoteById("n1") && noteGroups->getGroupById("g1") &&
               service<ForwardServiceLogic>()->getForwardById("f1") &&
               service<CommandServiceLogic>()->getCommandById("c1") &&
               service<CommandServiceLogic>()->getCommandGroupById("cg1") &&
               service<CertificateServiceLogic>()->getCertificateById("k1") &&
               service<GroupServiceLogic>()->getGroupById("g-a") &&
               service<HostServiceLogic>()->getHostById("h1");
    });
    // Ends the test here if the note did not come, before the next line reads through the pointer.
    ASSERT_NE(notes->getNoteById("n1"), nullptr);
    // The note's link to its group has survived both the upload and the restore.
    EXPECT_EQ(notes->getNoteById("n1")->groupId, "g1");
    EXPECT_EQ(strayBoxFiles(), QStringList());

    // The import writes the old command folders straight into their box.
    QFile old(OldKeyValueStore::defaultPath());
    // Opening a file for writing does not create its folder.
    QDir().mkpath(QFileInfo(old).absolutePath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old store keeps lists as text: the value of "commandFolder" is a string that holds a
    // JSON array, hence the escaped quotes. Command c2 names folder f1, the one folder in the
    // list.
    old.write(R"({"commandFolder":"[{\"name\":\"运维\",\"uuid\":\"f1\"}]",)"
              R"("command":"[{\"name\":\"up\",\"statement\":\"uptime\",)"
              R"(\"parameterCount\":0,\"uuid\":\"c2\",\"folderId\":\"f1\"}]"})");
    old.close();
    const auto store = runTask(OldKeyValueStore::open(OldKeyValueStore::defaultPath()));
    runTask(HostStorage(store).importOldData());
    // The command arriving shows that the import got as far as the commands; the file check after
    // it then covers the boxes the import opened.
    waitUntil([&] { return service<CommandServiceLogic>()->getCommandById("c2") != nullptr; });
    EXPECT_EQ(strayBoxFiles(), QStringList());
}

// A user who takes longer over the sync-password dialog than the whole close bound.
class SlowSyncPasswordAnswer : public ScriptedUiFeedback {
public:
    // Keeps a reference, so the clock has to outlive this object; the fixture's clock does.
    explicit SlowSyncPasswordAnswer(ManualTimerSource& clock) : _clock(clock) {}

    QCoro::Task<std::optional<SyncPasswordEntry>> askSyncPassword() override {
        // Moves the clock 5 seconds past the whole bound before the answer is given. A bound that
        // had started with the dialog would run out here and end the sync before its upload.
        _clock.advance(kCloseSyncBound + std::chrono::seconds(5));
        co_return co_await ScriptedUiFeedback::askSyncPassword();
    }

private:
    ManualTimerSource& _clock;
};

// Run detached by tests that need to look while the sync is still going on. The flag is written
// when it ends, so the caller's variable has to live until then.
QCoro::Task<> closeSync(bool* closed) {
    co_await syncBeforeClose();
    *closed = true;
}

class CloseSync : public CloudSync {
protected:
    void SetUp() override {
        CloudSync::SetUp();
        // Installed after the base has started its services. From here on, timers taken from
        // TimerSource stand still until a test advances the clock.
        TimerSource::install(clock);
        signIn();
        setting("open_sync", true);
        // Syncing is on and set to the moment before closing. No password is stored, so a test
        // that wants no dialog sets one first.
        setting("sync_time", 1);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the clock goes before the base takes its services
        // down.
        TimerSource::install(nullptr);
        CloudSync::TearDown();
    }

    void serviceHangs() {
        HttpReply silence;
        // The request still arrives and is counted by uploads(), but no reply ends it, so the
        // bound has to.
        silence.neverAnswer = true;
        server.on("POST", "/synV2", silence);
    }

    const std::shared_ptr<ManualTimerSource> clock = std::make_shared<ManualTimerSource>();
};

TEST_F(CloseSync, RunsOnlyWhenAskedAndEndsWhenTheServiceHangs) {
    setting("syn_pwd", "pw");
    // Set to sync on every change, closing has nothing to send, although the switch is on and a
    // password is stored.
    setting("sync_time", 2);
    runTask(syncBeforeClose());
    EXPECT_EQ(uploads(), 0u);

    setting("sync_time", 1);
    runTask(syncBeforeClose());
    EXPECT_EQ(uploads(), 1u);
    EXPECT_EQ(feedback->summary().last(), "toast:同步完成:全部数据已同步完成");

    serviceHangs();
    feedback = ScriptedUiFeedback::install();
    bool closed = false;
    // runTask would wait for an end that comes with the clock's next step, and that step is made
    // further down.
    runDetached(closeSync(&closed));
    // Two, counting the finished upload above. The clock must not move before the request is out,
    // or the step would not be one taken while the service hangs.
    waitUntil([&] { return uploads() == 2u; });
    clock->advance(kCloseSyncBound);
    settle();
    EXPECT_TRUE(closed);
    // Giving up at the bound must not be reported as a finished sync.
    EXPECT_FALSE(feedback->summary().contains("toast:同步完成:全部数据已同步完成"));
}

TEST_F(CloseSync, TheBoundCountsTheNetworkAndNotTheDialog) {
    serviceHangs();
    const auto slow = std::make_shared<SlowSyncPasswordAnswer>(*clock);
    // Takes the place of the recorder installed by the fixture, so the dialog of this test is
    // answered by the slow user.
    UiFeedback::install(slow);
    slow->answerSyncPassword(SyncPasswordEntry{"pw", "pw"});
    bool closed = false;
    runDetached(closeSync(&closed));
    // The dialog took longer than the bound, and the upload still went out.
    waitUntil([&] { return uploads() == 1u; });
    EXPECT_FALSE(closed);
    // The clock already stands 5 seconds past the bound because of the dialog. That the close is
    // still waiting after almost another whole bound shows that counting began after the answer.
    clock->advance(kCloseSyncBound - std::chrono::seconds(1));
    settle();
    EXPECT_FALSE(closed);
    // Brings the time since the answer to one second past the bound, and now the close ends
    // although the service is still silent.
    clock->advance(std::chrono::seconds(2));
    settle();
    EXPECT_TRUE(closed);
}

TEST_F(CloseSync, ACancelledDialogClosesAtOnceWithoutUpload) {
    feedback->answerSyncPassword(std::nullopt);
    bool closed = false;
    runDetached(closeSync(&closed));
    // The clock never moves: nothing but the dialog's answer ends it.
    waitUntil([&] { return closed; });
    EXPECT_EQ(uploads(), 0u);
    // No timer is left waiting, so a cancelled dialog leaves nothing behind that could fire later.
    EXPECT_EQ(clock->pendingCount(), 0);
}

}  // namespace
