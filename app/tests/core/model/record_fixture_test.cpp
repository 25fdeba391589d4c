// Box files written by earlier builds (fixtures/records.vesk: one record of each stored
// kind, with nulls, secrets held out, nested lists and an unknown login kind) open with
// every field as it was written, and writing its records again gives the same file, byte
// for byte; so does the fixture's writer (scripts/write-record-fixture). Each fixture that
// a newer one replaced stays as records-vN.vesk, N counting up from 1 in the order they
// were released, and opens too: a field added later reads as its default there.

#include "record_fixture.h"

#include "testing/peer.h"

#include "core/model/fields/record_adapters.h"
#include "core/model/records/active_status_model.h"
#include "core/model/records/certificate_model.h"
#include "core/model/records/command_group_model.h"
#include "core/model/records/command_model.h"
#include "core/model/records/config_item.h"
#include "core/model/records/forward_model.h"
#include "core/model/records/group_model.h"
#include "core/model/records/highlight_model.h"
#include "core/model/records/host_model.h"
#include "core/model/records/note_group_model.h"
#include "core/model/records/note_model.h"
#include "core/model/records/user_model.h"

#include "vesk/vesk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The two instants differ in their milliseconds as well as in the UTC flag, so a record whose two
// dates were swapped would not compare equal.
const vesk::DateTime kLocal = vesk::DateTime::fromMillisecondsSinceEpoch(1700000000123);
const vesk::DateTime kUtc = vesk::DateTime::fromMillisecondsSinceEpoch(1700000000456, true);

// Binary mode keeps the platform from translating line ends, which would spoil a comparison byte
// for byte.
std::string bytesOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

fs::path fixtureFolder() {
    return testing_support::sourceDir() / "app/tests/core/model/fixtures";
}

fs::path currentFixture() {
    return fixtureFolder() / "records.vesk";
}

struct KeptFixture {
    fs::path file;
    int version;  // the current fixture's is one above the newest kept one's
};

// Gives the kept fixtures from oldest to newest, with the current one last; callers rely on back()
// being the current fixture.
std::vector<KeptFixture> everyKeptFixture() {
    // The whole name must match, so records.vesk itself is passed over here and added once at the
    // end. A number with a leading zero, as in records-v01.vesk, is not taken either.
    static const std::regex kKeptName(R"(records-v([1-9][0-9]*)\.vesk)");
    std::vector<KeptFixture> fixtures;
    for (const fs::directory_entry& entry : fs::directory_iterator(fixtureFolder())) {
        // The match results point into this string, so it has to be a named variable that outlives
        // them.
        const std::string name = entry.path().filename().string();
        std::smatch version;
        if (std::regex_match(name, version, kKeptName)) {
            fixtures.push_back({entry.path(), std::stoi(version[1])});
        }
    }
    // A directory is listed in no particular order. Sorting by number, not by name, puts v10 after
    // v9.
    std::sort(fixtures.begin(), fixtures.end(),
              [](const KeptFixture& a, const KeptFixture& b) { return a.version < b.version; });
    // The current file carries no number in its name, so it gets the next one: with v1 and v2 kept
    // it counts as 3, and with none kept as 1. The number is worked out before push_back changes
    // the vector.
    fixtures.push_back({currentFixture(), fixtures.empty() ? 1 : fixtures.back().version + 1});
    return fixtures;
}

// Opens a copy of a fixture as the box "records" of a database of its own.
class RecordFixture : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so the next test does not inherit an open box or a used
    // instance.
    void TearDown() override { closeFixture(); }

    // Works on a copy, so that nothing the database does to its file can reach the committed
    // fixture. The Vesk instance is shared by the whole process, which is why whatever was open
    // before is closed first.
    void openFixture(const KeptFixture& fixture) {
        closeFixture();
        const fs::path folder = "old-v" + std::to_string(fixture.version);
        fs::create_directories(folder);
        // copy_file throws if the target exists, so one version can be opened only once in a given
        // working directory. The version in the folder name keeps the copies of one loop apart.
        fs::copy_file(fixture.file, folder / "records.vesk");
        // closeFixture has just reset the instance, so the adapters are registered anew, and
        // before openBox, since the stored records are read through them.
        registerRecordAdapters(vesk::Vesk());
        vesk::Vesk().init((fs::current_path() / folder).string());
        box = vesk::Vesk().openBox<vesk::Value>("records");
    }
    // Lets go of the box before the instance it came from is reset. Calling it with nothing open
    // does no harm to the pointer, so both openFixture and TearDown may call it.
    void closeFixture() {
        box.reset();
        vesk::VeskImpl::resetInstance();
    }

    // Returns the record under the key as the asked type. A gtest ASSERT can't be used in a
    // function that returns a value, so a miss is only noted here, and callers must ASSERT_TRUE
    // the result before they dereference it.
    template <class Record>
    std::shared_ptr<Record> record(const char* key) const {
        auto stored = box->get(key).record<Record>();
        EXPECT_TRUE(stored) << key;
        return stored;
    }
    // No expectation depends on the version so far. A failed ASSERT leaves just this method, so
    // the loop that calls it still goes on to the next fixture.
    void expectEveryFieldAsWritten(int version) const;

    std::shared_ptr<vesk::Box<vesk::Value>> box;
};

// The records as record_fixture.cpp wrote them into the fixture of `version`; a field that
// a later fixture brought in is expected as `version >= itsFirstVersion ? value : default`.
void RecordFixture::expectEveryFieldAsWritten([[maybe_unused]] int version) const {
    const auto host = record<HostModel>("01-host");
    ASSERT_TRUE(host);
    EXPECT_EQ(host->id, "h1");
    EXPECT_EQ(host->ipAddress, "10.0.0.1");
    EXPECT_EQ(host->port, 2222);
    EXPECT_EQ(host->groupId, "g1");
    EXPECT_EQ(host->username, "root");
    EXPECT_EQ(host->password, std::nullopt) << "the password never reached the box";
    EXPECT_EQ(host->name, "web");
    EXPECT_EQ(host->remark, QStringLiteral("宿主"));
    EXPECT_EQ(host->lastConnection, kUtc);
    EXPECT_EQ(host->order, 3);
    EXPECT_EQ(host->connectionType, LoginKind::KeyboardInteractive);
    EXPECT_EQ(host->encoding, "gbk");
    EXPECT_EQ(host->syncStatus, 1);
    EXPECT_EQ(host->certificateId, QStringLiteral("c1"));
    EXPECT_EQ(host->version, 4);

    const auto unknown = record<HostModel>("02-host-unknown-login");
    ASSERT_TRUE(unknown);
    // A login kind without a name of its own must keep its number; falling back to a known kind
    // would lose it when the record is written again.
    EXPECT_EQ(unknown->connectionType, LoginKind(7));
    EXPECT_EQ(unknown->remark, std::nullopt);
    EXPECT_EQ(unknown->lastConnection, std::nullopt);
    EXPECT_EQ(unknown->order, std::nullopt);
    EXPECT_EQ(unknown->certificateId, std::nullopt);

    const auto certificate = record<CertificateModel>("03-certificate");
    ASSERT_TRUE(certificate);
    EXPECT_EQ(certificate->id, "c1");
    EXPECT_EQ(certificate->name, "key");
    EXPECT_EQ(certificate->length, 5);
    // Here the two secrets come back in different forms: the key as empty text, its password as
    // null.
    EXPECT_EQ(certificate->privateKey, "");
    EXPECT_EQ(certificate->privateKeyPassword, std::nullopt);
    EXPECT_EQ(certificate->version, 1);

    const auto user = record<UserModel>("04-user");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->id, QStringLiteral("u1"));
    EXPECT_EQ(user->name, QStringLiteral("张三"));
    EXPECT_EQ(user->pwd, std::nullopt);
    EXPECT_EQ(user->token, std::nullopt);
    EXPECT_EQ(user->email, QStringLiteral("a@b"));
    EXPECT_EQ(user->shareToken, QStringLiteral("s"));
    EXPECT_EQ(user->createAt, std::nullopt);
    EXPECT_EQ(user->status, 2);

    const auto command = record<CommandModel>("05-command");
    ASSERT_TRUE(command);
    EXPECT_EQ(command->code, "ls {[$dir]} {[$n]}");
    ASSERT_TRUE(command->codeParams);
    ASSERT_EQ(command->codeParams->size(), 2);
    // Offsets count from 0 and the end is exclusive: in "ls {[$dir]} {[$n]}" the first parameter
    // covers 3 to 11, the blank is at 11, and the second covers 12 to 18.
    EXPECT_EQ(dumpJson(command->codeParams->at(1)),
              R"({"index":{"start":12,"end":18},"content":"{[$n]}","paramName":"n"})");
    EXPECT_EQ(command->groupId, QStringLiteral("cg1"));
    EXPECT_EQ(command->createTime, "2024-05-01 08:30:00");
    EXPECT_EQ(command->version, 2);
    EXPECT_EQ(command->share, 1);
    const auto bare = record<CommandModel>("06-command-bare");
    ASSERT_TRUE(bare);
    // A command without a parameter list reads as null, which is not the same as an empty list.
    EXPECT_EQ(bare->codeParams, std::nullopt);
    EXPECT_EQ(bare->groupId, std::nullopt);

    const auto commandGroup = record<CommandGroupModel>("07-command-group");
    ASSERT_TRUE(commandGroup);
    EXPECT_EQ(commandGroup->name, "ops");
    EXPECT_EQ(commandGroup->createTime, "2024-05-01 08:30:00");

    const auto syncPassword = record<ConfigItem>("08-config-sync-password");
    ASSERT_TRUE(syncPassword);
    EXPECT_EQ(syncPassword->value, vesk::Value("")) << "the sync password never reached the box";
    const auto option = record<ConfigItem>("09-config-option");
    ASSERT_TRUE(option);
    // A setting's value is dynamically typed: this one is a whole number, the sync password above
    // is a text and the next setting holds a fraction.
    EXPECT_EQ(option->value, vesk::Value(2));
    ASSERT_TRUE(option->options);
    ASSERT_EQ(option->options->size(), 2);
    EXPECT_EQ(option->options->at(1)->id, 2);
    EXPECT_EQ(option->options->at(1)->name, "c");
    EXPECT_EQ(option->options->at(1)->tips, "d");
    const auto number = record<ConfigItem>("10-config-number");
    ASSERT_TRUE(number);
    EXPECT_EQ(number->value, vesk::Value(13.5));
    EXPECT_EQ(number->options, std::nullopt);
    EXPECT_EQ(number->group, "term");

    const auto status = record<ActiveStatusModel>("11-active-status");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->noticeRead, QStringLiteral("42"));
    EXPECT_EQ(status->skipVersion, std::nullopt);

    const auto highlight = record<HighlightModel>("12-highlight");
    ASSERT_TRUE(highlight);
    EXPECT_EQ(highlight->regex, "ERROR.*");
    EXPECT_EQ(highlight->createdAt, kLocal);

    const auto note = record<NoteModel>("13-note");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->content, "# md");
    // Creation and update use different instants, so a reader that mixed up the two fields would
    // fail.
    EXPECT_EQ(note->createdAt, kLocal);
    EXPECT_EQ(note->updatedAt, kUtc);
    EXPECT_EQ(note->groupId, "ng1");
    EXPECT_EQ(note->plainText, "md");
    EXPECT_EQ(note->syncStatus, 1);
    EXPECT_EQ(note->version, 3);
    EXPECT_EQ(note->type, 1);

    const auto noteGroup = record<NoteGroupModel>("14-note-group");
    ASSERT_TRUE(noteGroup);
    EXPECT_EQ(noteGroup->syncStatus, 0) << "written as null, read as 0";
    EXPECT_EQ(noteGroup->version, 2);

    const auto group = record<GroupModel>("15-group");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->color, "FF55A9D3");
    // The host count stays null when read from the box, whereas a newly built group has 0 in its
    // JSON form.
    EXPECT_EQ(group->hostNum, std::nullopt);
    EXPECT_EQ(group->version, 3);

    const auto forward = record<ForwardModel>("16-forward");
    ASSERT_TRUE(forward);
    // Type and ports of a forward rule are texts, not numbers.
    EXPECT_EQ(forward->type, "1");
    EXPECT_EQ(forward->remotePort, "80");
    EXPECT_TRUE(forward->isRunning);
}

// Old and current fixtures go through the same expectations. The trace adds the file name to each
// failure, as the line alone would not tell which fixture it came from.
TEST_F(RecordFixture, EveryKeptFixtureReadsAsItWasWritten) {
    const std::vector<KeptFixture> fixtures = everyKeptFixture();
    for (const KeptFixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.file.filename().string());
        openFixture(fixture);
        expectEveryFieldAsWritten(fixture.version);
    }
}

TEST_F(RecordFixture, WritingTheRecordsAgainGivesTheSameFile) {
    // The last entry is the current fixture. Older ones are left out because their bytes may
    // differ from what today's adapters write.
    openFixture(everyKeptFixture().back());
    // The keys of the fixture in the order they were written, which is also key order.
    std::vector<vesk::Value> values = box->values();
    // values() gives no keys, so they are listed by hand and paired with the values by position. A
    // record added to the fixture needs its key here, at its place in the order.
    std::vector<std::string> keys;
    for (const char* key :
         {"01-host", "02-host-unknown-login", "03-certificate", "04-user", "05-command",
          "06-command-bare", "07-command-group", "08-config-sync-password", "09-config-option",
          "10-config-number", "11-active-status", "12-highlight", "13-note", "14-note-group",
          "15-group", "16-forward"}) {
        keys.emplace_back(key);
    }
    // Must stop the test on a mismatch, since the loop below indexes both vectors with one
    // counter.
    ASSERT_EQ(values.size(), keys.size());
    // A record is in one box at a time: let the old box go first.
    box.reset();
    vesk::VeskImpl::resetInstance();

    fs::create_directories("new");
    // The reset instance starts without the record adapters, so they are registered again before
    // the new box is opened.
    registerRecordAdapters(vesk::Vesk());
    vesk::Vesk().init((fs::current_path() / "new").string());
    auto rewritten = vesk::Vesk().openBox<vesk::Value>("records");
    // The order of the puts counts, because the files are compared as bytes and not as sets of
    // records.
    for (size_t i = 0; i < keys.size(); ++i) {
        rewritten->put(keys[i], values[i]);
    }
    // Closed before the comparison, so that the file is read after the box has finished with it.
    rewritten->close();
    EXPECT_EQ(bytesOf("new/records.vesk"), bytesOf(currentFixture()));
}

// Starts from records built by the fixture's writer, where the test above starts from records read
// back. A field that reader and writer both dropped could pass unnoticed when read and rewritten
// by itself, but changes the bytes here.
TEST(RecordFixtureWriter, MakesTheCommittedFixtureByteForByte) {
    fs::create_directories("written");
    writeRecordFixture("written");
    EXPECT_EQ(bytesOf("written/records.vesk"), bytesOf(currentFixture()))
        << "a record changed its box form: see the record-field checklist in app/README.md";
}

}  // namespace
