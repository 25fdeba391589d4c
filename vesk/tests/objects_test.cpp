// Stored objects know their box and key, and object-reference lists turn stored keys back
// into the objects of a box.

#include "box/keystore.h"
#include "support/database_fixture.h"
#include "support/hex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <span>

namespace vesk {
namespace {

using test::bytes;
using test::hex;
using test::NoteRecord;
using test::veskErrorOf;

// Both a record that was never stored and one detached by a replacement or a deletion give this
// message from `save`.
const char* const kNotInBox = "This object is currently not in a box.";

class StoredObjectTest : public test::DatabaseFixture {
protected:
    // The base constructor has already run `restart` when this initialiser is evaluated, so
    // `database` is ready.
    std::shared_ptr<Box<NoteRecord>> notes = database->openBox<NoteRecord>("notes");

    static std::shared_ptr<NoteRecord> note(const std::string& title) {
        return std::make_shared<NoteRecord>(title, 1);
    }
};

TEST_F(StoredObjectTest, ARecordReadBackSavesItselfUnderItsKey) {
    // After the restart the handle is opened again from the new database, so `get` returns a
    // record decoded from the file, not the instance that was put.
    notes->put("n", note("t"));
    restart();
    notes = database->openBox<NoteRecord>("notes");
    const auto loaded = notes->get("n");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->key(), Key("n"));
    EXPECT_EQ(loaded->box(), notes);

    const auto sizeBefore = std::filesystem::file_size(path("notes.vesk"));
    loaded->count = 2;
    loaded->save();
    // One frame of 30 bytes: key "n", type 35, the fields "t" and 2, then the checksum.
    const std::vector<uint8_t> after = fileBytes("notes.vesk");
    // This is an ASSERT because the `subspan` below would run past the end of a shorter file.
    ASSERT_EQ(after.size(), sizeBefore + 30);
    // The 26 bytes compared are the frame without its four checksum bytes: 30 - 4. The leading 1e
    // is the length 30, 23 is the adapter's id 3 + 32 = 35, and the count 2 is stored as the
    // eight-byte double 2.0, which ends in 40.
    EXPECT_EQ(hex(std::span(after).subspan(sizeBefore, 26)),
              hex(bytes("1e 00 00 00 01 01 6e 23 02 00 04 01 00 00 00 74 01 01 00 00 00 00 00 "
                        "00 00 40")));
    EXPECT_EQ(loaded->box(), notes);
    EXPECT_EQ(notes->get("n"), loaded);
    // Saving appends a second frame for "n" and leaves the first in the file, so exactly one entry
    // counts as superseded.
    EXPECT_EQ(notes->keystore().deletedEntries(), 1);
}

TEST_F(StoredObjectTest, ARecordNeverStoredCannotSaveItself) {
    EXPECT_EQ(veskErrorOf([] { note("t")->save(); }), kNotInBox);
}

TEST_F(StoredObjectTest, OneObjectLivesInOneBoxUnderOneKey) {
    const auto stored = note("t");
    notes->put("a", stored);
    // Putting the same object under the key it already has is allowed; a throw here would fail the
    // test, since nothing catches it.
    notes->put("a", stored);
    EXPECT_EQ(veskErrorOf([&] { notes->put("b", stored); }),
              "The same instance of an VeskObject cannot be stored with two different keys "
              "(\"a\" and \"b\").");
    auto other = database->openBox<NoteRecord>("other");
    EXPECT_EQ(veskErrorOf([&] { other->put("a", stored); }),
              "The same instance of an VeskObject cannot be stored in two different boxes.");
    // The refused puts must leave no entry behind, and the object stays bound to its first key.
    EXPECT_FALSE(notes->containsKey("b"));
    EXPECT_TRUE(other->isEmpty());
    EXPECT_EQ(stored->key(), Key("a"));
}

// Each refused call starts with an entry that would be fine alone, so the test shows that bindings
// are checked for the whole call before one is applied. "x" comes before an object owned by
// another box, and "p" before the same object under "q".
TEST_F(StoredObjectTest, ACallWithOneBadBindingAppliesNoneOfItsEntries) {
    const auto fresh = note("fresh");
    const auto twice = note("twice");
    auto other = database->openBox<NoteRecord>("other");
    const auto elsewhere = note("elsewhere");
    other->put("e", elsewhere);
    const auto sizeBefore = std::filesystem::file_size(path("notes.vesk"));

    EXPECT_EQ(veskErrorOf([&] {
                  notes->putAll({{"x", fresh}, {"y", elsewhere}});
              }),
              "The same instance of an VeskObject cannot be stored in two different boxes.");
    EXPECT_EQ(veskErrorOf([&] {
                  notes->putAll({{"p", twice}, {"q", twice}});
              }),
              "The same instance of an VeskObject cannot be stored with two different keys "
              "(\"p\" and \"q\").");
    EXPECT_TRUE(notes->isEmpty());
    EXPECT_FALSE(fresh->isInBox());
    EXPECT_FALSE(twice->isInBox());
    // An unchanged size shows that the refused calls wrote no frame, not even for their valid
    // first entries.
    EXPECT_EQ(std::filesystem::file_size(path("notes.vesk")), sizeBefore);
}

TEST_F(StoredObjectTest, AnObjectFreedByAnEarlierEntryOfTheCallMayMoveInIt) {
    const auto moving = note("moving");
    notes->put("a", moving);
    // The order of the entries matters: replacing "a" detaches the object, and only then can the
    // entry for "b" bind it. Without the first entry this would be the error for one instance
    // under two keys.
    notes->putAll({{"a", note("replacement")}, {"b", moving}});
    EXPECT_EQ(moving->key(), Key("b"));
    EXPECT_EQ(notes->get("b"), moving);
}

TEST_F(StoredObjectTest, AReplacedOrDeletedObjectIsDetached) {
    const auto replaced = note("replaced");
    const auto deleted = note("deleted");
    notes->putAll({{"r", replaced}, {"d", deleted}});
    notes->put("r", note("new"));
    notes->deleteKey("d");
    // Both ways out of a box must end in the same state: no box, no key, and a `save` that is
    // refused.
    for (const auto& detached : {replaced, deleted}) {
        EXPECT_FALSE(detached->isInBox());
        EXPECT_FALSE(detached->key().has_value());
        EXPECT_EQ(veskErrorOf([&] { detached->save(); }), kNotInBox);
    }
    // Detaching clears the old binding completely, so another box accepts the object under a new
    // key.
    database->openBox<NoteRecord>("other")->put("again", replaced);
    EXPECT_EQ(replaced->key(), Key("again"));
}

// An object-reference list of box "notes" with the keys a, b and c.
const char* const kListOfABC = "0c 03 00 00 00 05 6e 6f 74 65 73 01 01 61 01 01 62 01 01 63";

class VeskListTest : public StoredObjectTest {
protected:
    VeskListTest() { notes->putAll({{"a", note("A")}, {"b", note("B")}, {"c", note("C")}}); }

    // Decoding does not look up the box or its objects; that waits until the list is first used.
    // Tests can therefore change or close the box between decoding and use.
    std::shared_ptr<VeskListImpl> decoded(const std::string& stored) {
        const auto data = bytes(stored);
        BinaryReader reader(data, *database, database.get());
        return reader.read().as<std::shared_ptr<VeskListImpl>>();
    }

    std::string encoded(const Value& value) {
        BinaryWriter writer(*database);
        writer.write(value);
        return hex(writer.toBytes());
    }

    // Reading goes through `delegate`, which resolves the keys and drops objects that have left
    // the box, so each call reports the list's current content. The list may hold only
    // `NoteRecord` objects, as the cast result is used unchecked.
    static std::string titles(VeskListImpl& list) {
        std::string text;
        for (const auto& object : list.delegate()) {
            text += std::dynamic_pointer_cast<NoteRecord>(object)->title;
        }
        return text;
    }
};

TEST_F(VeskListTest, KeysTheBoxNoLongerHoldsAreDroppedAndNotWrittenAgain) {
    const auto list = decoded(kListOfABC);
    EXPECT_EQ(list->boxName(), "notes");
    // The key is deleted after decoding but before the first use, so "b" is missing when the keys
    // are resolved.
    notes->deleteKey("b");
    EXPECT_EQ(titles(*list), "AC");
    // The count falls from 3 to 2 and the key bytes 01 01 62 are gone, so the dropped key does not
    // return with the next write.
    EXPECT_EQ(encoded(list), hex(bytes("0c 02 00 00 00 05 6e 6f 74 65 73 01 01 61 01 01 63")));
}

TEST_F(VeskListTest, AnObjectReplacedInItsBoxLeavesTheListAtItsNextUse) {
    const auto list = decoded(kListOfABC);
    EXPECT_EQ(titles(*list), "ABC");
    // The list has already resolved "a" to the old object. It follows that object and not the key,
    // so the replacement "A2" does not take its place and "ABC" becomes "BC".
    notes->put("a", note("A2"));
    EXPECT_EQ(titles(*list), "BC");
    EXPECT_EQ(list->size(), 2u);
}

TEST_F(VeskListTest, AListNeedsItsBoxOpen) {
    // This list names the box "other", which was never opened; decoding it still succeeds and only
    // the use fails.
    const auto list = decoded("0c 01 00 00 00 05 6f 74 68 65 72 01 01 61");
    EXPECT_EQ(veskErrorOf([&] { list->delegate(); }),
              "To use this list, you have to open the box \"other\" first.");
    const auto resolved = decoded(kListOfABC);
    // Resolving the box while it is open makes the later failure a different one: the list now
    // holds a closed box, where the first list never found one.
    resolved->box();
    notes->close();
    EXPECT_EQ(veskErrorOf([&] { resolved->delegate(); }), "Box has already been closed.");
}

TEST_F(VeskListTest, OnlyObjectsOfTheListsBoxCanJoinIt) {
    const auto list = decoded(kListOfABC);
    auto other = database->openBox<NoteRecord>("other");
    const auto outsider = note("X");
    other->put("x", outsider);
    const auto d = note("D");
    // "D" is in the right box but not yet in the list, so it is the valid object ahead of the
    // failing one in `addAll`.
    notes->put("d", d);
    const auto unstored = note("U");

    const std::string message = "VeskObjects needs to be in the box \"notes\".";
    EXPECT_EQ(veskErrorOf([&] { list->add(outsider); }), message);
    EXPECT_EQ(veskErrorOf([&] { list->add(unstored); }), message);
    // The objects before the failing one are linked; none is appended.
    EXPECT_EQ(veskErrorOf([&] { list->addAll({d, outsider}); }), message);
    EXPECT_EQ(titles(*list), "ABC");
    EXPECT_TRUE(d->isInVeskList(list.get()));

    list->add(d);
    EXPECT_EQ(titles(*list), "ABCD");
    const auto a = notes->get("a");
    // "C" now stands at positions 0 and 2, while "A" has lost its only position and with it its
    // link to the list.
    list->set(0, notes->get("c"));
    EXPECT_FALSE(a->isInVeskList(list.get()));
    EXPECT_EQ(titles(*list), "CBCD");
    const auto b = notes->get("b");
    // Cutting to one element removes "B", the second "C" and "D". "C" stays linked because
    // position 0 still holds it: a link lasts as long as one position does.
    list->setLength(1);
    EXPECT_EQ(titles(*list), "C");
    EXPECT_FALSE(b->isInVeskList(list.get()));
    EXPECT_TRUE(notes->get("c")->isInVeskList(list.get()));
}

TEST_F(VeskListTest, AStoredListComesBackWithItsKeys) {
    auto lists = database->openBox<Value>("lists");
    lists->put("l", decoded(kListOfABC));
    restart();
    // The list's own box must be open again before the list is used, or resolving its keys would
    // fail.
    notes = database->openBox<NoteRecord>("notes");
    lists = database->openBox<Value>("lists");
    const auto list = lists->get("l").as<std::shared_ptr<VeskListImpl>>();
    EXPECT_EQ(titles(*list), "ABC");
    // The element is the very instance the box holds, not a second copy decoded for the list.
    EXPECT_EQ(list->at(1), notes->get("b"));
}

}  // namespace
}  // namespace vesk
