// The index of a box: key order, the count of obsolete frames, and how pending writes are
// committed and cancelled.

#include "box/keystore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>

namespace vesk {
namespace {

// Checks the in-memory index of a box without any file. A write shows in the index as soon as its
// transaction begins and then waits in a queue; commit and cancel take no argument and settle the
// oldest waiting transaction, so their order has to match the order of the writes. The tests cover
// the key order, single cases of undoing a write, and a long random run compared with a simple
// model.
std::vector<std::string> keyTexts(const Keystore& keystore) {
    std::vector<std::string> keys;
    for (const FramePtr& frame : keystore.frames()) {
        // The mark tells the integer 5 from the string "5", which have the same text.
        std::string text = frame->key.isInt() ? "#" : "";
        text += frame->key.toString();
        keys.push_back(text);
    }
    return keys;
}

TEST(KeyOrderTest, IntegersComeFirstThenStringsByUtf16CodeUnits) {
    Keystore keystore;
    // Integers compare as numbers, so 2 comes before 10, which text order would reverse. The
    // string "5" comes after 10 because it is a string.
    for (const Key& key : {Key(10), Key(2), Key("b"), Key("B"), Key(5), Key("5")}) {
        keystore.insert(makeFrame(key, 0));
    }
    EXPECT_EQ(keyTexts(keystore), (std::vector<std::string>{"#2", "#5", "#10", "5", "B", "b"}));
}

TEST(KeyOrderTest, StringsSortAsTheirUtf16FormsDo) {
    // UTF-8 byte order would put U+FF01 before U+1F600; UTF-16 puts the surrogate pair first.
    const std::vector<std::pair<std::string, std::u16string>> keys = {
        {"\xef\xbc\x81", u"\uff01"},
        {"\xf0\x9f\x98\x80", u"\U0001F600"},
        {"\xee\x80\x80", u"\ue000"},
        {"\xed\x9f\xbf", u"\ud7ff"},
        {"\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
        {"a", u"a"},
        {"ab", u"ab"},
        {"", u""},
        {"\xc3\xa9", u"\u00e9"},
        {"\xe4\xb8\xad\xe6\x96\x87", u"\u4e2d\u6587"},
        {"\xf0\x9f\x98\x81z", u"\U0001F601z"},
        {"\xf0\x9f\x98\x80\xef\xbc\x81", u"\U0001F600\uff01"},
    };
    Keystore keystore;
    for (const auto& [utf8, utf16] : keys) {
        keystore.insert(makeFrame(utf8, 0));
    }
    auto expected = keys;
    // Sorting the UTF-16 forms compares their code units, which gives the expected order without
    // using the keystore's own comparison.
    std::sort(expected.begin(), expected.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<std::string> expectedKeys;
    for (const auto& [utf8, utf16] : expected) {
        expectedKeys.push_back(utf8);
    }
    EXPECT_EQ(keyTexts(keystore), expectedKeys);
}

TEST(KeystoreLoadTest, CountsEveryFrameALaterFrameMadeObsolete) {
    Keystore repeated;
    for (int i = 0; i < 100; ++i) {
        repeated.insert(makeFrame("k", i));
    }
    EXPECT_EQ(repeated.length(), 1u);
    EXPECT_EQ(repeated.deletedEntries(), 99);
    EXPECT_EQ(repeated.get("k")->value, Value(99));

    Keystore deleted;
    deleted.insert(makeFrame("k", 1));
    deleted.insert(makeDeletionFrame("k"));
    // Deleting a key that is not there makes no frame obsolete, so the count stays at the 1 from
    // the deletion of k.
    deleted.insert(makeDeletionFrame("absent"));
    EXPECT_EQ(deleted.length(), 0u);
    EXPECT_EQ(deleted.deletedEntries(), 1);
}

TEST(SkipListTest, NoNodeGrowsAboveTwelveLevels) {
    IndexableSkipList list;
    for (int i = 0; i < 100000; ++i) {
        list.insert(makeFrame(i, i));
    }
    EXPECT_EQ(list.length(), 100000u);
    EXPECT_LE(list.height(), 12);
    EXPECT_GE(list.height(), 10);  // 2^-10 of 100,000 keys: about 100 reach level 10
    // Deleting every second key takes nodes out all along the list. The keys left are the odd
    // ones, so 4 is gone and 99999 is still found.
    for (int i = 0; i < 100000; i += 2) {
        ASSERT_NE(list.deleteKey(i), nullptr);
    }
    EXPECT_EQ(list.length(), 50000u);
    EXPECT_EQ(list.get(4), nullptr);
    ASSERT_NE(list.get(99999), nullptr);
    EXPECT_EQ(list.get(99999)->value, Value(99999));
}

// One key "k" holding A on disk, then writes that are begun, committed and cancelled.
struct PendingScenario {
    const char* name;
    std::vector<std::string> steps;  // "put X", "delete", "commit", "cancel"
    // No value means that the key is absent at the end.
    std::optional<std::string> expected;
    // The count rises when a write begins and is not lowered by a cancel, so a failed put over A
    // still leaves 1.
    int64_t deletedEntries;
};

TEST(KeyTransactionTest, AFailedWriteUndoesExactlyItsOwnChange) {
    // A cancelled write may have newer ones on top of it. After put B and put C, the first cancel
    // takes out B and must leave C visible, and a second cancel must go back to A, not B. With
    // delete and then put B, the put finds no key, so only A counts as obsolete; cancelling the
    // delete leaves B in place.
    const PendingScenario scenarios[] = {
        {"replacement fails", {"put B", "cancel"}, "A", 1},
        {"replacement succeeds", {"put B", "commit"}, "B", 1},
        {"first of two fails", {"put B", "put C", "cancel", "commit"}, "C", 2},
        {"both of two fail", {"put B", "put C", "cancel", "cancel"}, "A", 2},
        {"second of two fails", {"put B", "put C", "commit", "cancel"}, "B", 2},
        {"delete fails", {"delete", "cancel"}, "A", 1},
        {"delete after failed put", {"put B", "delete", "cancel", "commit"}, std::nullopt, 2},
        {"put after failed delete", {"delete", "put B", "cancel", "cancel"}, "A", 1},
        {"put after delete, delete fails", {"delete", "put B", "cancel", "commit"}, "B", 1},
    };
    for (const PendingScenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        Keystore keystore;
        keystore.insert(makeFrame("k", "A"));
        for (const std::string& step : scenario.steps) {
            if (step.starts_with("put ")) {
                // The value starts after the four characters of "put ".
                keystore.beginTransaction({makeFrame("k", step.substr(4))});
            } else if (step == "delete") {
                keystore.beginTransaction({makeDeletionFrame("k")});
            } else if (step == "commit") {
                keystore.commitTransaction();
            } else {
                keystore.cancelTransaction();
            }
        }
        // The frame is null when the key is absent, so it is checked before its value is read.
        const FramePtr frame = keystore.get("k");
        EXPECT_EQ(frame ? std::optional<std::string>(frame->value.as<std::string>()) : std::nullopt,
                  scenario.expected);
        EXPECT_EQ(keystore.deletedEntries(), scenario.deletedEntries);
    }
}

TEST(KeyTransactionTest, AFailedPutOfANewKeyRemovesItAgain) {
    Keystore keystore;
    // Both keys are new, so there is no earlier frame to go back to and the cancel has to remove
    // them.
    ASSERT_TRUE(keystore.beginTransaction({makeFrame("new", 1), makeFrame("other", 2)}));
    keystore.cancelTransaction();
    EXPECT_EQ(keystore.length(), 0u);
}

TEST(KeyTransactionTest, ACallThatChangesNothingQueuesNoTransaction) {
    Keystore keystore;
    EXPECT_FALSE(keystore.beginTransaction({}));
    // A false result means that nothing was queued. The caller must not commit or cancel after it,
    // as that would settle the transaction of some other call.
    EXPECT_FALSE(keystore.beginTransaction({makeDeletionFrame("a"), makeDeletionFrame(1)}));
    EXPECT_EQ(keystore.pendingTransactions(), 0u);
}

TEST(KeyTransactionTest, TwoFramesOfOneKeyInOneCallCancelToTheStateBeforeTheCall) {
    Keystore keystore;
    keystore.insert(makeFrame("k", "A"));
    // The whole call is undone at once: k goes back to A and not to the B from the same call, and
    // n disappears instead of falling back to 1.
    keystore.beginTransaction(
        {makeFrame("k", "B"), makeFrame("k", "C"), makeFrame("n", 1), makeFrame("n", 2)});
    EXPECT_EQ(keystore.get("k")->value, Value("C"));
    keystore.cancelTransaction();
    ASSERT_NE(keystore.get("k"), nullptr);
    EXPECT_EQ(keystore.get("k")->value, Value("A"));
    EXPECT_FALSE(keystore.containsKey("n"));
}

// Random interleavings of writes, commits and cancels against a plain replay: the index
// must always equal the frames of every call not cancelled, applied in call order, and the
// committed frames those of the committed calls.
TEST(KeyTransactionTest, AgreesWithAReplayOfTheCallsNotCancelled) {
    enum class State { kPending, kCommitted, kCancelled };
    struct Call {
        std::vector<FramePtr> frames;
        State state = State::kPending;
    };
    using Model = std::map<std::string, int64_t>;
    // Applies the calls in order to a plain map. With committedOnly set, calls still pending are
    // left out as well, which gives the contents the committed frames should have.
    const auto replay = [](const std::vector<Call>& calls, bool committedOnly) {
        Model model;
        for (const Call& call : calls) {
            if (call.state == State::kCancelled ||
                (committedOnly && call.state != State::kCommitted)) {
                continue;
            }
            for (const FramePtr& frame : call.frames) {
                if (frame->deleted) {
                    model.erase(frame->key.toString());
                } else {
                    model[frame->key.toString()] = frame->value.as<int64_t>();
                }
            }
        }
        return model;
    };
    const auto asModel = [](const std::vector<FramePtr>& frames) {
        Model model;
        for (const FramePtr& frame : frames) {
            model[frame->key.toString()] = frame->value.as<int64_t>();
        }
        return model;
    };

    // Few keys make the calls collide often. Their texts all differ, which matters because the
    // model is keyed by text and could not tell 0 from "0".
    const std::vector<Key> keys = {Key(0), Key(1), Key("a"), Key("b")};
    // The fixed seed makes each run the same, so a failing step number can be reproduced.
    std::mt19937 random(20240501);
    std::vector<Call> calls;
    // Calls before this index are settled and those from it on are pending. It equals the size of
    // calls when none is pending.
    size_t oldestPending = 0;
    Keystore keystore;
    int64_t expectedDeletedEntries = 0;
    int64_t nextValue = 0;
    for (int step = 0; step < 2000; ++step) {
        const int action = static_cast<int>(random() % 4);
        const bool anyPending = oldestPending < calls.size();
        if (action >= 2 && anyPending) {
            if (action == 2) {
                keystore.commitTransaction();
                calls[oldestPending].state = State::kCommitted;
            } else {
                keystore.cancelTransaction();
                calls[oldestPending].state = State::kCancelled;
            }
            ++oldestPending;
        } else {
            Call call;
            const int count = 1 + static_cast<int>(random() % 3);
            for (int i = 0; i < count; ++i) {
                const Key& key = keys[random() % keys.size()];
                // Actions 2 and 3 end up here when there is nothing to settle, and then write as
                // action 0 does.
                if (action == 0 || action >= 2) {
                    call.frames.push_back(makeFrame(key, nextValue++));
                } else if (keystore.containsKey(key)) {
                    call.frames.push_back(makeDeletionFrame(key));
                }
            }
            // The expected count is worked out frame by frame against the state before the call: a
            // frame counts when its key is present at that moment. Two puts of a new key therefore
            // add 1, and two deletions of a present key also add 1.
            Model before = replay(calls, false);
            for (const FramePtr& frame : call.frames) {
                if (before.contains(frame->key.toString())) {
                    ++expectedDeletedEntries;
                }
                if (frame->deleted) {
                    before.erase(frame->key.toString());
                } else {
                    // Only the presence of the key matters here, so the value can be anything.
                    before[frame->key.toString()] = 0;
                }
            }
            // A call may be empty, when no chosen key was there to delete. It is not queued, so it
            // must stay out of calls too, or the next commit would be credited to the wrong call.
            if (keystore.beginTransaction(call.frames)) {
                calls.push_back(std::move(call));
            }
        }
        // Checking after every step shows the first operation that goes wrong, not just a bad end
        // state.
        ASSERT_EQ(asModel(keystore.frames()), replay(calls, false)) << "step " << step;
        ASSERT_EQ(asModel(keystore.committedFrames()), replay(calls, true)) << "step " << step;
        ASSERT_EQ(keystore.deletedEntries(), expectedDeletedEntries) << "step " << step;
    }
}

}  // namespace
}  // namespace vesk
