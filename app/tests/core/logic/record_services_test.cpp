// The record services over real boxes: versions, auto-sync calls, filters and orders, the
// seeded records, and what a restart loads.

#include "store_world.h"

#include "core/logic/active_status/active_status_service_logic.h"
#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/forward/forward_service_logic.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/highlight/highlight_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "core/logic/note_groups/note_groups_service_logic.h"
#include "core/logic/notes/notes_service_logic.h"
#include "core/logic/user/user_service_logic.h"

#include <QSignalSpy>

namespace {

using vesk::DateTime;

std::shared_ptr<HostModel> host(const QString& id, const QString& name, const QString& address,
                                std::optional<QString> remark = std::nullopt,
                                const QString& groupId = "default") {
    return std::make_shared<HostModel>(id, address, 22, groupId, "root", std::nullopt, name, remark,
                                       LoginKind::Password, "utf-8");
}

std::shared_ptr<NoteModel> note(const QString& id, const QString& title, int64_t updatedSeconds,
                                const QString& groupId = "g1", const QString& plain = {}) {
    const auto at = DateTime::fromMillisecondsSinceEpoch(updatedSeconds * 1000);
    return std::make_shared<NoteModel>(id, title, "c", at, at, groupId, plain);
}

std::shared_ptr<CommandModel> command(const QString& id, std::optional<QString> groupId) {
    return std::make_shared<CommandModel>(id, "n", "ls", CommandModel::CodeParams(),
                                          "2024-01-02 03:04:05", std::move(groupId));
}

template <class Record>
QStringList idsOf(const QList<std::shared_ptr<Record>>& records) {
    QStringList ids;
    for (const auto& record : records) {
        ids.append(record->id);
    }
    return ids;
}

// The signed-in user, or one with empty fields when nobody is signed in: a service that did
// not load in time fails the checks instead of crashing the test.
std::shared_ptr<UserModel> signedIn(UserServiceLogic& users) {
    std::shared_ptr<UserModel> user = users.state().user.get();
    return user ? user : std::make_shared<UserModel>(0);
}

template <class Service>
bool always(Service&) {
    return true;
}

class RecordServices : public StoreWorld {
protected:
    std::shared_ptr<HostServiceLogic> hosts() {
        return start<HostServiceLogic>([](HostServiceLogic&) { return true; });
    }
};

TEST_F(RecordServices, HostVersionsCountFromTheListedHost) {
    auto service = hosts();
    auto stored = host("h1", "web", "10.0.0.1");
    stored->version = 3;
    runTask(service->addHost(stored));

    auto edited = host("h1", "web2", "10.0.0.1");
    edited->version = 9;
    runTask(service->updateHost(edited));
    EXPECT_EQ(service->getHostById("h1")->version, 4);
    EXPECT_EQ(service->getHostById("h1")->name, "web2");

    auto unknown = host("h2", "db", "10.0.0.2");
    unknown->version = 7;
    runTask(service->updateHost(unknown));
    EXPECT_EQ(service->getHostById("h2")->version, 7);

    restart();
    auto again =
        start<HostServiceLogic>([](HostServiceLogic& s) { return s.state().hosts.size() == 2; });
    EXPECT_EQ(again->getHostById("h1")->version, 4);
    EXPECT_EQ(again->getHostById("h1")->name, "web2");
    EXPECT_EQ(again->getHostById("nobody"), nullptr);
}

TEST_F(RecordServices, PrivateKeysAndCommandGroupsCountFromTheirOwnVersion) {
    auto keys = start<CertificateServiceLogic>(always<CertificateServiceLogic>);
    auto key = std::make_shared<CertificateModel>("c1", "k", 3, "PEM", std::nullopt);
    runTask(keys->updateCertificate(key));
    EXPECT_EQ(keys->getCertificateById("c1")->version, 2);
    runTask(keys->updateCertificate(key));
    EXPECT_EQ(keys->getCertificateById("c1")->version, 3);

    auto commands = start<CommandServiceLogic>(always<CommandServiceLogic>);
    auto group = std::make_shared<CommandGroupModel>("g1", "运维", "2024-01-02 03:04:05");
    group->version = 5;
    runTask(commands->updateCommandGroup(group));
    EXPECT_EQ(commands->getCommandGroupById("g1")->version, 6);

    auto stored = command("x1", "0");
    runTask(commands->addCommand(stored));
    auto edited = command("x1", "0");
    edited->version = 1;
    runTask(commands->updateCommand(edited));
    EXPECT_EQ(commands->getCommandById("x1")->version, 2);

    auto notes = start<NotesServiceLogic>(always<NotesServiceLogic>);
    runTask(notes->addNote(note("n1", "a", 1)));
    auto changed = note("n1", "b", 2);
    runTask(notes->updateNote(changed));
    EXPECT_EQ(notes->getNoteById("n1")->version, 1);

    auto noteGroups = start<NoteGroupsServiceLogic>(always<NoteGroupsServiceLogic>);
    const auto at = DateTime::fromMillisecondsSinceEpoch(0);
    runTask(noteGroups->addGroup(std::make_shared<NoteGroupModel>("ng", "n", at, at)));
    runTask(noteGroups->updateGroup(std::make_shared<NoteGroupModel>("ng", "m", at, at)));
    EXPECT_EQ(noteGroups->getGroupById("ng")->version, 1);
    EXPECT_EQ(noteGroups->getGroupById("ng")->name, "m");
}

TEST_F(RecordServices, AutoSyncFollowsAddsAndUpdatesOfTheSyncedKinds) {
    auto hostService = hosts();
    auto groups = start<GroupServiceLogic>(always<GroupServiceLogic>);
    auto keys = start<CertificateServiceLogic>(always<CertificateServiceLogic>);
    auto commands = start<CommandServiceLogic>(always<CommandServiceLogic>);
    auto notes = start<NotesServiceLogic>(always<NotesServiceLogic>);
    auto noteGroups = start<NoteGroupsServiceLogic>(always<NoteGroupsServiceLogic>);
    auto forwards = start<ForwardServiceLogic>(always<ForwardServiceLogic>);
    auto highlights = start<HighlightServiceLogic>(always<HighlightServiceLogic>);
    auto users = start<UserServiceLogic>(always<UserServiceLogic>);
    auto status = start<ActiveStatusServiceLogic>(always<ActiveStatusServiceLogic>);
    settle();
    const auto at = DateTime::fromMillisecondsSinceEpoch(0);

    const std::vector<std::pair<const char*, std::function<QCoro::Task<>()>>> steps = {
        {"addHost", [&] { return hostService->addHost(host("h", "n", "a")); }},
        {"updateHost", [&] { return hostService->updateHost(host("h", "n", "b")); }},
        {"deleteHost", [&] { return hostService->deleteHost("h"); }},
        {"addGroup",
         [&] { return groups->addGroup(std::make_shared<GroupModel>("g", "n", "FF000000")); }},
        {"updateGroup",
         [&] { return groups->updateGroup(std::make_shared<GroupModel>("g", "m", "FF000000")); }},
        {"deleteGroup", [&] { return groups->deleteGroup("g"); }},
        {"addCertificate",
         [&] {
             return keys->addCertificate(
                 std::make_shared<CertificateModel>("c", "k", 1, "P", std::nullopt));
         }},
        {"updateCertificate",
         [&] { return keys->updateCertificate(keys->getCertificateById("c")); }},
        {"deleteCertificate", [&] { return keys->deleteCertificate("c"); }},
        {"addCommand", [&] { return commands->addCommand(command("x", "0")); }},
        {"updateCommand", [&] { return commands->updateCommand(command("x", "0")); }},
        {"deleteCommand", [&] { return commands->deleteCommand("x"); }},
        {"addCommandGroup",
         [&] {
             return commands->addCommandGroup(std::make_shared<CommandGroupModel>("cg", "n", "t"));
         }},
        {"updateCommandGroup",
         [&] { return commands->updateCommandGroup(commands->getCommandGroupById("cg")); }},
        {"deleteCommandGroup", [&] { return commands->deleteCommandGroup("cg"); }},
        {"addNote", [&] { return notes->addNote(note("n", "t", 1)); }},
        {"updateNote", [&] { return notes->updateNote(note("n", "u", 2)); }},
        {"deleteNote", [&] { return notes->deleteNote("n"); }},
        {"addNoteGroup",
         [&] { return noteGroups->addGroup(std::make_shared<NoteGroupModel>("ng", "n", at, at)); }},
        {"updateNoteGroup",
         [&] {
             return noteGroups->updateGroup(std::make_shared<NoteGroupModel>("ng", "n", at, at));
         }},
        {"deleteNoteGroup", [&] { return noteGroups->deleteGroup("ng"); }},
        {"addForward",
         [&] {
             return forwards->addForward(
                 std::make_shared<ForwardModel>("f", "", "h", "0", "l", "1", "r", "2"));
         }},
        {"deleteForward", [&] { return forwards->deleteForward("f"); }},
        {"addHighlight",
         [&] {
             return highlights->addHighlight(
                 std::make_shared<HighlightModel>("r", "n", "x", "#000000", at));
         }},
        {"deleteHighlight", [&] { return highlights->deleteHighlight("r"); }},
        {"addUser",
         [&] {
             auto u = std::make_shared<UserModel>(1);
             u->id = "u";
             return users->addUser(u);
         }},
        {"deleteUser", [&] { return users->deleteUser(users->state().user.get()); }},
        {"updateSkipVersion", [&] { return status->updateSkipVersion(3); }},
        {"noticeRead", [&] { return status->noticeRead("12"); }},
    };
    QStringList syncing;
    for (const auto& [name, step] : steps) {
        const int before = autoSyncCalls;
        runTask(step());
        settle();
        if (autoSyncCalls > before) {
            EXPECT_EQ(autoSyncCalls, before + 1) << name;
            syncing.append(name);
        }
    }
    EXPECT_EQ(syncing, QStringList({"addHost", "addGroup", "updateGroup", "addCertificate",
                                    "updateCertificate", "addCommand", "updateCommand",
                                    "addCommandGroup", "updateCommandGroup", "addNote",
                                    "updateNote", "addNoteGroup", "updateNoteGroup"}));
}

TEST_F(RecordServices, HostsFilteredByGroupAndKeywordAndSortedByOrder) {
    auto service = hosts();
    auto a = host("a", "web", "10.0.0.5", std::nullopt, "g1");
    a->order = 2;
    auto b = host("b", "db", "192.168.1.9", QStringLiteral("old 10.0.0.9"), "g2");
    b->order = -1;
    auto c = host("c", "10.0.0.1 jump", "172.16.0.1", std::nullopt, "g1");
    auto d = host("d", "Mail", "172.16.0.2", QStringLiteral("mail"), "g2");
    d->order = 0;
    for (const auto& h : {a, b, c, d}) {
        runTask(service->addHost(h));
    }
    EXPECT_EQ(idsOf(service->fetchHostByGroupIdAndKeyword("", "")),
              QStringList({"b", "c", "d", "a"}));
    EXPECT_EQ(idsOf(service->fetchHostByGroupIdAndKeyword("", "10.0")),
              QStringList({"b", "c", "a"}));
    EXPECT_EQ(idsOf(service->fetchHostByGroupIdAndKeyword("g1", "")), QStringList({"c", "a"}));
    EXPECT_EQ(idsOf(service->fetchHostByGroupIdAndKeyword("g2", "mail")), QStringList({"d"}));
    EXPECT_EQ(idsOf(service->fetchHostByGroupIdAndKeyword("", "MAIL")), QStringList());
    EXPECT_EQ(idsOf(service->state().hosts.get()), QStringList({"a", "b", "c", "d"}));
}

TEST_F(RecordServices, GroupsAreListedByPinyin) {
    auto groups = start<GroupServiceLogic>(always<GroupServiceLogic>);
    EXPECT_NE(InstanceRegistry::find<HostServiceLogic>(), nullptr);
    for (const char* name : {"Zoo", "测试", "abc"}) {
        runTask(groups->addGroup(std::make_shared<GroupModel>(
            QStringLiteral("id-") + QString::fromUtf8(name), QString::fromUtf8(name), "FF000000")));
    }
    QStringList names;
    for (const auto& group : groups->state().groups.get()) {
        names.append(group->name);
    }
    EXPECT_EQ(names, QStringList({"abc", "测试", "Zoo"}));
}

TEST_F(RecordServices, NotesSearchesAndGroupFilters) {
    auto notes = start<NotesServiceLogic>(always<NotesServiceLogic>);
    const auto shown = [&] { return idsOf(notes->state().notes.get()); };

    runTask(notes->fetchNotesByGroupId("g1"));
    EXPECT_EQ(shown(), QStringList()) << "an empty box leaves the list as it is";

    runTask(notes->addNote(note("n1", "部署", 30, "g1", "docker compose up")));
    runTask(notes->addNote(note("n2", "Backup", 10, "g2", "rsync")));
    runTask(notes->addNote(note("n3", "nginx", 20, "g1", "reload")));
    EXPECT_EQ(shown(), QStringList({"n1", "n3", "n2"}));

    runTask(notes->fetchNotesByKeyword("n"));
    EXPECT_EQ(shown(), QStringList({"n2", "n3"})) << "key order, not by date";
    runTask(notes->fetchNotesByKeyword("zzz"));
    EXPECT_EQ(shown(), QStringList());
    runTask(notes->fetchNotesByKeyword(""));
    waitUntil([&] { return shown().size() == 3; });
    EXPECT_EQ(shown(), QStringList({"n1", "n3", "n2"}));

    runTask(notes->fetchNotesByGroupId("g2"));
    EXPECT_EQ(shown(), QStringList({"n2"}));
    runTask(notes->fetchNotesByGroupId("nobody"));
    EXPECT_EQ(shown(), QStringList());
    runTask(notes->fetchNotesByGroupId("all"));
    waitUntil([&] { return shown().size() == 3; });

    runTask(notes->fetchNotesByKeyword("rsync"));
    EXPECT_EQ(shown(), QStringList({"n2"}));
    // A view asking for the service again: the registry keeps the first one, and the
    // list shows every note again.
    auto again = InstanceRegistry::put(std::make_shared<NotesServiceLogic>());
    EXPECT_EQ(again, notes);
    waitUntil([&] { return shown().size() == 3; });
    EXPECT_EQ(shown(), QStringList({"n1", "n3", "n2"}));
}

TEST_F(RecordServices, CommandsOfTheCurrentGroupAndGroupsThatGoWithoutTheirCommands) {
    {
        auto commands = start<CommandServiceLogic>(always<CommandServiceLogic>);
        runTask(commands->addCommandGroup(std::make_shared<CommandGroupModel>("g1", "n", "t")));
        runTask(commands->addCommand(command("a", "0")));
        runTask(commands->addCommand(command("b", "g1")));
        runTask(commands->addCommand(command("c", std::nullopt)));
        runTask(commands->addCommand(command("d", "g1")));
        EXPECT_EQ(idsOf(commands->state().commands.get()), QStringList({"a", "b", "c", "d"}));

        runTask(commands->fetchCommandByGroupId("g1"));
        EXPECT_EQ(idsOf(commands->state().commands.get()), QStringList({"b", "d"}));
        auto listed = commands->listCommandByGroupId("0");
        EXPECT_EQ(idsOf(listed), QStringList({"a"}));
        EXPECT_EQ(idsOf(commands->state().commands.get()), QStringList({"b", "d"}));

        runTask(commands->deleteCommandGroup("g1"));
        EXPECT_TRUE(commands->state().commandGroups.isEmpty());
        EXPECT_EQ(commands->getCommandById("b")->groupId, "g1");
    }
    restart();
    auto view = InstanceRegistry::put(std::make_shared<CommandViewState>());
    view->currentGroupId.set("g1");
    auto commands = start<CommandServiceLogic>(
        [](CommandServiceLogic& s) { return s.state().commands.size() == 2; });
    EXPECT_EQ(&commands->viewState(), view.get());
    EXPECT_EQ(idsOf(commands->state().commands.get()), QStringList({"b", "d"}));
}

TEST_F(RecordServices, ForwardsOfAHostComeAsANewList) {
    auto forwards = start<ForwardServiceLogic>(always<ForwardServiceLogic>);
    runTask(forwards->addForward(
        std::make_shared<ForwardModel>("f2", "", "h1", "0", "l", "1", "r", "2")));
    runTask(forwards->addForward(
        std::make_shared<ForwardModel>("f1", "", "h2", "1", "l", "1", "r", "2")));
    runTask(forwards->addForward(
        std::make_shared<ForwardModel>("f3", "", "h1", "0", "l", "1", "r", "2")));
    auto rules = forwards->getForwardsByHostUUID("h1");
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules[0]->uuid, "f2");
    EXPECT_EQ(rules[1]->uuid, "f3");
    rules.clear();
    EXPECT_EQ(forwards->state().forwards.size(), 3);
    EXPECT_EQ(forwards->getForwardById("f1")->hostUUID, "h2");

    runTask(forwards->addForward(
        std::make_shared<ForwardModel>("f1", "renamed", "h2", "1", "l", "1", "r", "2")));
    EXPECT_EQ(forwards->state().forwards.size(), 3);
    EXPECT_EQ(forwards->getForwardById("f1")->name, "renamed");
}

TEST_F(RecordServices, AFirstStartSeedsTheHighlightRuleAndTheActivityRecord) {
    auto highlights = start<HighlightServiceLogic>(
        [](HighlightServiceLogic& s) { return s.state().highlights.size() == 1; });
    const auto rule = highlights->state().highlights.at(0);
    EXPECT_EQ(rule->name, "ip地址");
    EXPECT_EQ(rule->regex, R"((\d+\.){3}\d+(:\d+)?)");
    EXPECT_EQ(rule->color, "#55A9D3");
    EXPECT_EQ(rule->id.size(), 36);
    EXPECT_FALSE(rule->createdAt.isUtc());

    auto status = start<ActiveStatusServiceLogic>(
        [](ActiveStatusServiceLogic& s) { return s.state().status.get() != nullptr; });
    EXPECT_EQ(status->state().status.get()->id, "1");
    EXPECT_EQ(status->state().status.get()->noticeRead, "");
    EXPECT_EQ(status->state().status.get()->skipVersion, std::nullopt);
    QSignalSpy published(&status->state().status, &ObservableSignal::changed);
    runTask(status->updateSkipVersion(203));
    runTask(status->noticeRead("17"));
    EXPECT_EQ(published.count(), 2);

    restart();
    highlights = start<HighlightServiceLogic>(
        [](HighlightServiceLogic& s) { return !s.state().highlights.isEmpty(); });
    settle();
    EXPECT_EQ(highlights->state().highlights.size(), 1);
    EXPECT_EQ(highlights->state().highlights.at(0)->id, rule->id);
    runTask(highlights->deleteHighlight(rule->id));
    status = start<ActiveStatusServiceLogic>(
        [](ActiveStatusServiceLogic& s) { return s.state().status.get() != nullptr; });
    EXPECT_EQ(status->state().status.get()->skipVersion, 203);
    EXPECT_EQ(status->state().status.get()->noticeRead, "17");

    restart();
    highlights = start<HighlightServiceLogic>(
        [](HighlightServiceLogic& s) { return !s.state().highlights.isEmpty(); });
    EXPECT_NE(highlights->state().highlights.at(0)->id, rule->id) << "a new seed after deleting";
}

TEST_F(RecordServices, TheActivityRecordChangedBeforeAnyWasStoredIsCreatedFirst) {
    // Not registered, so no start hook has stored the record yet: the change finds an empty
    // box and must create the record "1" rather than fail.
    auto status = std::make_shared<ActiveStatusServiceLogic>();
    runTask(status->noticeRead("9"));
    ASSERT_NE(status->state().status.get(), nullptr);
    EXPECT_EQ(status->state().status.get()->id, "1");
    EXPECT_EQ(status->state().status.get()->noticeRead, "9");

    restart();
    status = start<ActiveStatusServiceLogic>(
        [](ActiveStatusServiceLogic& s) { return s.state().status.get() != nullptr; });
    EXPECT_EQ(status->state().status.get()->noticeRead, "9");
    EXPECT_EQ(status->state().status.get()->skipVersion, std::nullopt);
}

TEST_F(RecordServices, TheUserWithTheSmallestKeyIsSignedInAndRefreshed) {
    {
        auto users = start<UserServiceLogic>(always<UserServiceLogic>);
        EXPECT_FALSE(users->isLogin());
        for (const char* id : {"b", "a"}) {
            auto user = std::make_shared<UserModel>(0);
            user->id = id;
            runTask(users->addUser(user));
        }
        EXPECT_TRUE(users->isLogin());
        EXPECT_EQ(signedIn(*users)->id, "a");
    }
    restart();
    auto users = start<UserServiceLogic>(
        [](UserServiceLogic& s) { return s.state().user.get() != nullptr; });
    EXPECT_EQ(signedIn(*users)->id, "a");

    int requests = 0;
    OrderedJson reply =
        parseJson(R"({"success":true,"data":{"id":"c","name":"carol","status":1}})");
    UserServiceLogic::setUserInfoRequest([&]() -> QCoro::Task<std::optional<OrderedJson>> {
        ++requests;
        co_return OrderedJson(reply);
    });
    runTask(users->fetchUser());
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(signedIn(*users)->name, "carol");

    reply = parseJson(R"({"success":false,"data":{"id":"d","status":1}})");
    runTask(users->fetchUser());
    EXPECT_EQ(signedIn(*users)->id, "c");

    UserServiceLogic::setUserInfoRequest(
        []() -> QCoro::Task<std::optional<OrderedJson>> { co_return std::nullopt; });
    EXPECT_ANY_THROW(runTask(users->fetchUser()));
    UserServiceLogic::setUserInfoRequest({});

    ASSERT_NE(users->state().user.get(), nullptr);
    runTask(users->deleteUser(users->state().user.get()));
    EXPECT_FALSE(users->isLogin());
    restart();
    // Waits for the box to give its first account, however long a busy machine takes.
    users = start<UserServiceLogic>(
        [](UserServiceLogic& s) { return s.state().user.get() != nullptr; });
    EXPECT_EQ(signedIn(*users)->id, "a") << "earlier accounts stay in the box";
}

}  // namespace
