// The database and its boxes: names, opening, typed access, writes and their failures,
// closing, reopening and when a box compacts itself.

#include "box/keystore.h"
#include "support/database_fixture.h"
#include "support/hex.h"
#include "support/sample_frames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vesk {
namespace {

using test::bytes;
using test::hex;
using test::veskErrorOf;

using test::kDeleteA;
using test::kPut7;
using test::kPutA;

class BoxTest : public test::DatabaseFixture {};

// No adapter is registered for this type, so storing one has to fail, and its name then shows up
// in the expected message.
struct Unregistered : VeskObject {};

// Both spellings must resolve to one box object: two objects over one file would each append
// without knowing of the other's frames. The folded name also decides the file names, so "Hosts"
// opens hosts.vesk and takes hosts.lock.
TEST_F(BoxTest, NamesAreCaseInsensitiveAndOneOpenServesAll) {
    auto upper = database->openBox<Value>("Hosts");
    auto lower = database->openBox<Value>("hosts");
    EXPECT_EQ(upper, lower);
    EXPECT_EQ(upper->name(), "hosts");
    EXPECT_TRUE(exists("hosts.vesk"));
    EXPECT_TRUE(exists("hosts.lock"));
    EXPECT_TRUE(database->isBoxOpen("HOSTS"));
    EXPECT_EQ(database->box<Value>("hOsTs"), upper);
}

// The lookup by name comes before the type check, so a box that is not open gives the "not found"
// message whatever type is asked for. The failed calls must leave the open box usable with its own
// type, which the last line checks.
TEST_F(BoxTest, BoxesAreFoundOnlyOpenAndOnlyWithTheirType) {
    EXPECT_EQ(veskErrorOf([&] { database->box<Value>("notes"); }),
              "Box not found. Open it with Vesk.openBox() first.");
    database->openBox<test::NoteRecord>("notes");
    EXPECT_EQ(veskErrorOf([&] { database->box<Value>("notes"); }),
              "The box \"notes\" is already open and of type Box<NoteRecord>.");
    EXPECT_EQ(veskErrorOf([&] { database->openBox<Value>("Notes"); }),
              "The box \"notes\" is already open and of type Box<NoteRecord>.");
    EXPECT_EQ(veskErrorOf([&] { database->box<test::NoteRecord>("notes"); }), "no error");
}

TEST_F(BoxTest, WritesAppendTheirFramesByteForByte) {
    auto box = database->openBox<Value>("box");
    box->putAll({{"a", true}, {7, 42}});
    EXPECT_EQ(box->get("a"), Value(true));
    EXPECT_EQ(fileHex("box.vesk"), hex(bytes(kPutA + kPut7)));

    // Absent keys add no frame: of the three keys only "a" exists, so the file grows by one
    // deletion frame.
    box->deleteAll({"x", "a", "y"});
    EXPECT_EQ(fileHex("box.vesk"), hex(bytes(kPutA + kPut7 + kDeleteA)));
    // "a" is already gone and the list is empty, so neither call may touch the file.
    box->deleteKey("a");
    box->deleteAll({});
    EXPECT_EQ(fileHex("box.vesk"), hex(bytes(kPutA + kPut7 + kDeleteA)));
    EXPECT_FALSE(box->containsKey("a"));
    EXPECT_EQ(box->get("a"), Value());
    EXPECT_EQ(box->length(), 1u);
}

// Keys are inserted out of order on purpose. Integers sort by number, so 2 precedes 10, and come
// before strings, where "B" (0x42) precedes "b" (0x62). The order must be the same when the
// entries are rebuilt from the file, where the frames lie in write order.
TEST_F(BoxTest, ValuesComeInKeyOrderAndSurviveARestart) {
    auto box = database->openBox<Value>("box");
    box->put(10, "ten");
    box->put(2, "two");
    box->put("b", "small b");
    box->put("B", "big B");
    box->put("n", List{Value(), ByteList{{1, 2}}, Map{{"k", DateTime::localDateTime(5)}}});
    const std::vector<Value> expected = {
        "two", "ten", "big B", "small b",
        List{Value(), ByteList{{1, 2}}, Map{{"k", DateTime::localDateTime(5)}}}};
    EXPECT_EQ(box->values(), expected);
    restart();
    EXPECT_EQ(database->openBox<Value>("box")->values(), expected);
}

// In the putAll cases a valid entry comes first and the bad one second. A write that stored
// entries one by one would leave "new" behind, so the whole batch has to be checked and encoded
// before the file or the entries in memory change.
TEST_F(BoxTest, WritesThatCannotBeStoredChangeNothing) {
    auto box = database->openBox<Value>("box");
    box->put("kept", 1);
    const std::string before = fileHex("box.vesk");
    const struct {
        const char* name;
        std::function<void()> write;
        const char* message;
    } cases[] = {
        {"negative key", [&] { box->put(-1, 1); },
         "Integer keys need to be in the range 0 - 4294967295."},
        {"key above 32 bits",
         [&] {
             // 1 << 32 is 4294967296, one above the largest allowed key. The shift is done in 64
             // bits because shifting a 32-bit int by 32 is undefined.
             box->putAll({{"new", 1}, {int64_t{1} << 32, 1}});
         },
         "Integer keys need to be in the range 0 - 4294967295."},
        {"key of 256 bytes",
         [&] {
             box->putAll({{"new", 1}, {std::string(256, 'k'), 1}});
         },
         "String keys need to be valid UTF-8 of at most 255 bytes."},
        {"string that is not UTF-8",
         [&] {
             box->putAll({{"new", 1}, {"kept", "\xff"}});
         },
         "Cannot write a string that is not valid UTF-8."},
        {"record without adapter",
         [&] {
             box->putAll({{"new", 1}, {"kept", std::make_shared<Unregistered>()}});
         },
         "Cannot write, unknown type: Unregistered. No adapter is registered for it."},
        {"big integer of 256 digits",
         [&] {
             box->putAll({{"new", 1}, {"kept", BigInt::parse(std::string(256, '9'))}});
         },
         "Cannot write a BigInt whose decimal text is longer than 255 characters."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(veskErrorOf(c.write), c.message);
        EXPECT_FALSE(box->containsKey("new"));
        EXPECT_EQ(box->get("kept"), Value(1));
        // Counting the old frame of "kept" as obsolete before the write succeeded would give 1
        // here and bring later compactions forward.
        EXPECT_EQ(box->keystore().deletedEntries(), 0);
        EXPECT_EQ(fileHex("box.vesk"), before);
    }
}

TEST_F(BoxTest, AClosedBoxFailsEveryCallAndCanBeOpenedAnew) {
    auto box = database->openBox<Value>("box");
    box->put("k", 1);
    box->close();
    // Closing a second time is harmless, unlike the calls listed below.
    box->close();
    EXPECT_FALSE(exists("box.lock"));
    EXPECT_FALSE(database->isBoxOpen("box"));
    const std::function<void()> calls[] = {
        [&] { box->put("k", 2); }, [&] { box->putAll({}); }, [&] { box->deleteKey("k"); },
        [&] { box->get("k"); },    [&] { box->values(); },   [&] { box->containsKey("k"); },
        [&] { box->length(); },    [&] { box->isEmpty(); },  [&] { box->compact(); },
    };
    for (const auto& call : calls) {
        EXPECT_EQ(veskErrorOf(call), "Box has already been closed.");
    }
    EXPECT_EQ(veskErrorOf([&] { database->box<Value>("box"); }),
              "Box not found. Open it with Vesk.openBox() first.");
    auto reopened = database->openBox<Value>("box");
    // The old handle is still held here, so its address cannot be reused and the comparison really
    // shows a new object. The old one stays closed.
    EXPECT_NE(reopened, box);
    EXPECT_EQ(reopened->get("k"), Value(1));
}

TEST_F(BoxTest, AFailedOpenLeavesNothingOpenAndALaterOpenStartsAfresh) {
    database->openBox<Value>("box")->put("a", "b");
    database->box<Value>("box")->close();
    {
        std::ofstream out(path("box.vesk"), std::ios::binary | std::ios::app);
        // The length field 0c counts the whole frame: 4 bytes of length, 3 of key, 1 of type id
        // and 4 of checksum make 12. The checksum has to match, otherwise the frame would be
        // dropped as damage and its type id would not reach the decoder.
        const auto unknownType = bytes("0c 00 00 00 01 01 62 2a 87 07 83 07");  // id 42
        out.write(reinterpret_cast<const char*>(unknownType.data()), unknownType.size());
    }
    EXPECT_EQ(veskErrorOf([&] { database->openBox<Value>("box"); }),
              "Cannot read, unknown typeId: 42. No adapter is registered for it.");
    EXPECT_FALSE(database->isBoxOpen("box"));
    EXPECT_FALSE(exists("box.lock"));
    // The put of "a" took 17 bytes, so this removes exactly the appended frame. The next open
    // succeeds only if the failed one left neither a lock nor a half-open box behind.
    std::filesystem::resize_file(path("box.vesk"), 17);
    EXPECT_EQ(database->openBox<Value>("box")->get("a"), Value("b"));
}

TEST_F(BoxTest, OpeningNeedsAHomeFolder) {
    VeskImpl uninitialised;
    EXPECT_EQ(veskErrorOf([&] { uninitialised.openBox<Value>("box"); }),
              "You need to initialize Vesk or provide a path to store the box.");
    EXPECT_FALSE(uninitialised.isBoxOpen("box"));
}

TEST_F(BoxTest, TheProcessWideDatabaseCanStartAfresh) {
    Vesk().init(folder);
    auto box = Vesk().openBox<Value>("shared");
    box->put("k", 1);
    EXPECT_EQ(&Vesk(), &VeskImpl::instance());
    // The reset has to close the boxes itself: this test still holds a pointer to one, so dropping
    // the database's own reference would not release the lock.
    VeskImpl::resetInstance();
    EXPECT_FALSE(box->isOpen());
    EXPECT_FALSE(exists("shared.lock"));
    EXPECT_FALSE(Vesk().isBoxOpen("shared"));
    EXPECT_FALSE(Vesk().homeDirectory().has_value());
    Vesk().init(folder);
    EXPECT_EQ(Vesk().openBox<Value>("shared")->get("k"), Value(1));
    // The instance is shared by the whole process, so it is reset again to keep the open box and
    // home folder from reaching later tests.
    VeskImpl::resetInstance();
}

// One row: the number of live keys, the number of rewrites of key 0, and whether the last rewrite
// should compact the file.
struct CompactionCase {
    int keys;
    int deadFrames;
    bool compacts;
};

// Obsolete frames are made by writing key 0 again and again; the write that makes the
// rule true compacts the file.
TEST_F(BoxTest, TheBoxCompactsWhenMoreThan60FramesAndMoreThan15PercentAreObsolete) {
    // The share is measured against live keys, not against frames in the file. 61 / 407 is 14.99
    // percent and stays below the limit, while 61 / 406 is 15.02 percent and passes it. With 60
    // obsolete frames even a single key does not compact, since the count must exceed 60.
    const CompactionCase cases[] = {
        {10, 60, false}, {1, 60, false}, {407, 61, false}, {406, 61, true}, {10, 61, true},
    };
    for (const CompactionCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.keys) + " keys, " + std::to_string(c.deadFrames) + " dead");
        // Each case needs an empty file, or frames of the previous case would count towards this
        // one. The box was closed at the end of the last round, so the file is not in use.
        std::filesystem::remove(path("box.vesk"));
        auto box = database->openBox<Value>("box");
        std::vector<std::pair<Key, Value>> entries;
        for (int key = 0; key < c.keys; ++key) {
            entries.emplace_back(key, key);
        }
        box->putAll(entries);
        for (int i = 0; i < c.deadFrames; ++i) {
            box->put(0, -i);
        }
        EXPECT_EQ(box->keystore().deletedEntries(), c.compacts ? 0 : c.deadFrames);
        box->close();
        // A fresh read counts the obsolete frames the file really holds.
        auto reopened = database->openBox<Value>("box");
        EXPECT_EQ(reopened->keystore().deletedEntries(), c.compacts ? 0 : c.deadFrames);
        EXPECT_EQ(reopened->length(), static_cast<size_t>(c.keys));
        // The last rewrite stored -(deadFrames - 1), for example -60 after 61 rewrites. It must
        // survive whether or not it triggered a compaction.
        EXPECT_EQ(reopened->get(0), Value(-(c.deadFrames - 1)));
        reopened->close();
    }
}

TEST_F(BoxTest, DeletingTheLastKeyOfABoxWithManyObsoleteFramesEmptiesTheFile) {
    auto box = database->openBox<Value>("box");
    // The first put replaces nothing, so 61 puts leave 60 obsolete frames, one short of the limit.
    for (int i = 0; i < 61; ++i) {
        box->put("k", i);
    }
    EXPECT_EQ(box->keystore().deletedEntries(), 60);
    // Deleting makes the last put obsolete too and passes the limit. No live key remains, so the
    // share is taken against zero entries and the rule must still hold; the compacted file then
    // has no frames to keep.
    box->deleteKey("k");
    EXPECT_EQ(box->keystore().deletedEntries(), 0);
    EXPECT_EQ(std::filesystem::file_size(path("box.vesk")), 0u);
    EXPECT_TRUE(box->isEmpty());
}

TEST_F(BoxTest, ExplicitCompactionLeavesOneFramePerKey) {
    auto box = database->openBox<Value>("box");
    box->put("a", true);
    box->put("a", true);
    box->put(7, 42);
    box->deleteKey("gone");
    box->compact();
    EXPECT_EQ(box->keystore().deletedEntries(), 0);
    // Compaction keeps the frames in file order, not key order, in which 7 would come before "a".
    EXPECT_EQ(fileHex("box.vesk"), hex(bytes(kPutA + kPut7)));
    // A write after compaction must go to the end of the new, shorter file, so the append position
    // has to be updated with it.
    box->put("a", true);
    EXPECT_EQ(fileHex("box.vesk"), hex(bytes(kPutA + kPut7 + kPutA)));
}

// A record adapter that, while its box is being read, tries to use that box.
class ReentrantNoteAdapter : public test::NoteRecordAdapter {
public:
    explicit ReentrantNoteAdapter(VeskImpl& database) : _database(database) {}

    // Both attempts are caught and kept as text, so they do not disturb the decoding that follows.
    // Each record read overwrites the texts of the one before.
    std::shared_ptr<test::NoteRecord> read(BinaryReader& reader) override {
        reentrantOpen = veskErrorOf([&] { _database.openBox<test::NoteRecord>("notes"); });
        reentrantLookup = veskErrorOf([&] { _database.box<test::NoteRecord>("notes"); });
        return NoteRecordAdapter::read(reader);
    }

    std::string reentrantOpen;
    std::string reentrantLookup;

private:
    VeskImpl& _database;
};

TEST_F(BoxTest, TheBoxCannotBeUsedBeforeItsOpenHasFinished) {
    database->openBox<test::NoteRecord>("notes")->put("n",
                                                      std::make_shared<test::NoteRecord>("t", 1));
    // The adapter runs only when a record is decoded from the file, so the database that wrote the
    // note is dropped and a new one reads it back.
    database.reset();
    database = std::make_unique<VeskImpl>();
    database->init(folder);
    auto adapter = std::make_shared<ReentrantNoteAdapter>(*database);
    database->registerAdapter(adapter);

    auto box = database->openBox<test::NoteRecord>("notes");
    // The two calls differ on purpose: opening reports the open in progress, while a lookup treats
    // the unfinished box as absent. Neither may hand out a box whose entries are still being
    // loaded.
    EXPECT_EQ(adapter->reentrantOpen, "The box \"notes\" is still being opened.");
    EXPECT_EQ(adapter->reentrantLookup, "Box not found. Open it with Vesk.openBox() first.");
    box->put("m", std::make_shared<test::NoteRecord>("u", 2));
    EXPECT_EQ(box->get("n")->title, "t");
    EXPECT_EQ(box->length(), 2u);
}

}  // namespace
}  // namespace vesk
