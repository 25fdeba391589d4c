/*
 * Puts IndexedLineRing through pushes, inserts, trims, replacement, rotation and bad indexes, then
 * checks FastLookupTable briefly. The ring tests build one-letter lines, load them into a small
 * ring and mostly read it back as a string, so order and numbering are compared in one step.
 * Anchors are taken from a line before the ring receives it and later show whether that line was
 * renumbered or let go.
 */
#include "vantle/indexed_line_ring.h"

#include "support/screen_dump.h"
#include "vantle/cell_anchor.h"
#include "vantle/fast_lookup_table.h"
#include "vantle/utf8.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vantle {
namespace {

std::unique_ptr<BufferLine> line(char32_t letter) {
    return test_support::lineFromText(std::u32string(1, letter), 4);
}

// The lines' letters in index order; a line whose own index disagrees with its place
// shows as "!".
std::string contents(const IndexedLineRing& ring) {
    std::string letters;
    int place = 0;
    ring.forEach([&](const BufferLine& item) {
        // The place advances only past a line this ring owns, since && stops at a failed owner
        // check. After a foreign line, the lines behind it therefore show as "!" too.
        const bool consistent = item.owner() == &ring && item.index() == place++;
        letters += consistent ? item.toString() : "!";
    });
    return letters;
}

void pushAll(IndexedLineRing& ring, std::u32string_view letters) {
    for (const char32_t letter : letters) {
        ring.push(line(letter));
    }
}

TEST(IndexedLineRing, PushIntoAFullRingDropsTheOldestAndRenumbers) {
    IndexedLineRing ring(3);
    auto a = line(U'a');
    auto c = line(U'c');
    // Anchors are made while the test still holds the lines, because push takes ownership. They
    // are separate objects, so onA can still be asked after its line has left.
    auto onA = a->createAnchor(0);
    auto onC = c->createAnchor(0);
    ring.push(std::move(a));
    ring.push(line(U'b'));
    ring.push(std::move(c));
    EXPECT_EQ(onC->toString(), "CellAnchor(0, 2)");
    ring.push(line(U'd'));
    EXPECT_EQ(contents(ring), "bcd");
    EXPECT_EQ(ring.droppedCount(), 1);
    EXPECT_EQ(onC->y(), 1);
    EXPECT_FALSE(onA->attached());
    EXPECT_EQ(onA->toString(), "CellAnchor(0, detached)");
    for (int i = 0; i < 10; ++i) {
        // Pushes e to n, ten letters into three slots: l, m and n remain, and the dropped count
        // goes from 1 to 11.
        ring.push(line(U'e' + i));
    }
    EXPECT_EQ(contents(ring), "lmn");
    EXPECT_EQ(ring.droppedCount(), 11);
}

// A full ring behaves as if the line went in first and index 0 were dropped afterwards: abc with x
// at 2 gives abxc, then bxc. With x at 0 the new line itself is the one to go, so abc stays and
// nothing is counted.
TEST(IndexedLineRing, InsertShiftsLaterLinesAndDropsTheOldestWhenFull) {
    struct InsertCase {
        int capacity;
        std::u32string before;
        int pushedThrough;  // lines pushed (and dropped) first, so that the ring wraps
        int index;
        std::string after;
        int64_t dropped;
    };
    const InsertCase cases[] = {
        {3, U"abc", 0, 0, "abc", 0},   {3, U"abc", 0, 2, "bxc", 1}, {5, U"abc", 0, 1, "axbc", 0},
        {5, U"abc", 0, 3, "abcx", 0},  {3, U"abc", 0, 3, "bcx", 1}, {4, U"abcd", 5, 2, "bxcd", 6},
        {4, U"abcd", 3, 1, "xbcd", 4},
    };
    for (const auto& c : cases) {
        IndexedLineRing ring(c.capacity);
        pushAll(ring, std::u32string(c.pushedThrough, U'z') + c.before);
        ring.trimStart(ring.length() - static_cast<int>(c.before.size()));
        const int64_t droppedBefore = ring.droppedCount();
        ring.insert(c.index, line(U'x'));
        EXPECT_EQ(contents(ring), c.after) << c.capacity << " " << c.index;
        // The pushed-through lines are added back to the change made by the insert. For abcd after
        // five z the count goes from 5 to 6, and 6 - 5 + 5 gives the 6 in the table.
        EXPECT_EQ(ring.droppedCount() - droppedBefore + c.pushedThrough, c.dropped)
            << c.capacity << " " << c.index;
    }
}

TEST(IndexedLineRing, InsertKeepsAnchorsOnTheMovedLines) {
    IndexedLineRing ring(5);
    auto b = line(U'b');
    auto onB = b->createAnchor(0);
    ring.push(line(U'a'));
    ring.push(std::move(b));
    ring.push(line(U'c'));
    ring.insert(1, line(U'x'));
    EXPECT_EQ(onB->offset(), (CellOffset{0, 2}));
    EXPECT_EQ(ring[3].toString(), "c");
    EXPECT_EQ(ring[3].index(), 3);
}

TEST(IndexedLineRing, TrimStartDetachesTheFrontAndKeepsTheRestNumbered) {
    IndexedLineRing ring(6);
    auto a = line(U'a');
    auto onA = a->createAnchor(0);
    ring.push(std::move(a));
    pushAll(ring, U"bcd");
    ring.trimStart(2);
    EXPECT_EQ(contents(ring), "cd");
    EXPECT_FALSE(onA->attached());
    // Asking for more than the two lines left empties the ring without an error. Only those two
    // are counted, so the total is 2 + 2 = 4.
    ring.trimStart(10);
    EXPECT_EQ(ring.length(), 0);
    EXPECT_EQ(ring.droppedCount(), 4);
    ring.push(line(U'e'));
    EXPECT_EQ(contents(ring), "e");
}

TEST(IndexedLineRing, ReplaceWithKeepsTheNewestLines) {
    IndexedLineRing ring(5);
    pushAll(ring, U"abcd");
    std::vector<std::unique_ptr<BufferLine>> lines;
    // The view leaves out the literal's terminating null, which a loop over the plain array would
    // turn into an eighth line.
    for (const char32_t letter : std::u32string_view(U"mnopqrs")) {
        lines.push_back(line(letter));
    }
    auto onM = lines.front()->createAnchor(0);
    auto onS = lines.back()->createAnchor(0);
    ring.replaceWith(std::move(lines));
    EXPECT_EQ(contents(ring), "opqrs");
    EXPECT_FALSE(onM->attached());
    EXPECT_EQ(onS->y(), 4);

    // The lines stay alive in taken, yet they have no owner and their anchors are detached.
    auto taken = ring.takeAll();
    EXPECT_EQ(taken.size(), 5u);
    EXPECT_EQ(taken.front()->owner(), nullptr);
    EXPECT_FALSE(onS->attached());
    EXPECT_EQ(ring.length(), 0);
}

TEST(IndexedLineRing, SetRemoveLastAndClearDetachWhatLeaves) {
    IndexedLineRing ring(3);
    pushAll(ring, U"abcd");
    auto previous = ring.set(1, line(U'x'));
    EXPECT_EQ(previous->toString(), "c");
    EXPECT_EQ(previous->owner(), nullptr);
    EXPECT_EQ(contents(ring), "bxd");
    auto last = ring.removeLast();
    EXPECT_EQ(last->toString(), "d");
    EXPECT_EQ(last->owner(), nullptr);
    EXPECT_EQ(contents(ring), "bx");
    ring.clear();
    EXPECT_EQ(ring.length(), 0);
    // The 1 comes from pushing d into the full ring. Lines that leave through set, removeLast or
    // clear are not counted, unlike those cut by trimStart.
    EXPECT_EQ(ring.droppedCount(), 1);
    EXPECT_EQ(ring.removeLast(), nullptr);
}

TEST(IndexedLineRing, RotateMovesSlotsAcrossTheWrap) {
    struct RotateCase {
        int first;
        int middle;
        int last;
        std::string after;
    };
    const RotateCase cases[] = {
        {0, 1, 5, "bcdea"},
        {1, 3, 5, "adebc"},
        {0, 0, 5, "abcde"},
        {2, 3, 4, "abdce"},
    };
    for (const auto& c : cases) {
        IndexedLineRing ring(5);
        pushAll(ring, U"zzabcde");
        // As with std::rotate, the line at middle moves to first: 1, 3, 5 swaps bc with de in
        // abcde and gives adebc.
        ring.rotate(c.first, c.middle, c.last);
        EXPECT_EQ(contents(ring), c.after) << c.first << " " << c.middle << " " << c.last;
    }
}

TEST(IndexedLineRing, IndexesOutsideTheRingRaiseARangeError) {
    IndexedLineRing ring(4);
    pushAll(ring, U"abc");
    const auto expectRangeError = [](auto&& call) {
        try {
            call();
            ADD_FAILURE() << "no range error";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "index");
        }
    };
    expectRangeError([&] { ring[-1]; });
    // Index 3 is within the capacity of 4 but past the three lines held, so the length is the
    // limit. Only insert accepts the length itself, as an append.
    expectRangeError([&] { ring[3]; });
    expectRangeError([&] { ring.set(3, line(U'x')); });
    expectRangeError([&] { ring.insert(4, line(U'x')); });
    expectRangeError([&] { ring.rotate(0, 2, 4); });
    EXPECT_EQ(contents(ring), "abc");
    ring.insert(3, line(U'x'));
    EXPECT_EQ(contents(ring), "abcx");
    EXPECT_EQ(IndexedLineRing(0).maxLength(), 1);
}

TEST(FastLookupTable, FindsValuesAtTheirKeysOnly) {
    const FastLookupTable<char> table{{2, 'x'}, {5, 'y'}};
    EXPECT_EQ(table.maxIndex(), 5);
    ASSERT_NE(table[5], nullptr);
    EXPECT_EQ(*table[5], 'y');
    EXPECT_EQ(*table[2], 'x');
    EXPECT_EQ(table[3], nullptr);
    EXPECT_EQ(table[6], nullptr);
    EXPECT_EQ(table[-1], nullptr);
}

}  // namespace
}  // namespace vantle
