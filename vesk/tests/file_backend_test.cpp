// Box files: recovery of damaged files, the choice of the file after an interrupted
// compaction, where the files go, and compaction itself.

#include "support/backend_fixture.h"
#include "support/hex.h"
#include "support/sample_frames.h"
#include "vesk/binary/binary_writer.h"
#include "vesk/vesk_error.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vesk {
namespace {

using test::bytes;
using test::hex;

using test::kDeleteA;
using test::kPut7;
using test::kPutA;

// Checks box files from the outside: a test writes hex text as a file, opens it through the
// fixture, then compares the printed message, the entries, the recovery record and the bytes left
// on disk. A frame starts with a four-byte little-endian length that counts the whole frame and
// ends with a four-byte checksum, so a file can be walked and checked frame by frame. Compaction
// finds a frame by the offset and length stored in it, so both have to stay right through a
// recovery, an append and an earlier compaction.
const std::string kPutABadChecksum = "0d 00 00 00 01 01 61 03 01 6e 7f a5 86";

class FileBackendTest : public test::BackendFixture {};

struct DamageCase {
    const char* name;
    std::string damage;
    // What an append cut short leaves: fewer bytes than a length field, or a length field
    // that asks for more bytes than are left.
    bool looksTorn;
};

// Each kind of damage twice: at the end of the file, and between good frames, where the
// frames after it survive. Only what looks torn at the end is cut off without a copy; any
// other damage has the whole file copied first.
TEST_F(FileBackendTest, DamageLosesOnlyTheDamagedBytes) {
    // The last three entries are one good 13-byte frame with a single byte changed: 07 is less
    // than the length field and checksum take by themselves, 40 asks for 64 bytes, and 86 stands
    // where the checksum has 87. Five zeros give a length of 0, which is wrong but not torn.
    // substr(0, 30) cuts hex text, not bytes: at three characters a byte it leaves 10 of the
    // frame's 22.
    const DamageCase cases[] = {
        {"three stray bytes", "01 02 03", true},
        {"stray zeros", "00 00 00 00 00", false},
        {"torn frame", kPut7.substr(0, 30), true},
        {"length field below 8", "07 00 00 00 01 01 61 03 01 6e 7f a5 87", false},
        {"length past the end", "40 00 00 00 01 01 61 03 01 6e 7f a5 87", true},
        {"bad checksum", kPutABadChecksum, false},
    };
    for (const DamageCase& c : cases) {
        for (const bool framesAfter : {false, true}) {
            SCOPED_TRACE(std::string(c.name) +
                         (framesAfter ? ", frames after it" : ", at the end"));
            // Starting from an empty folder keeps the damaged copies of earlier rounds out of the
            // counts below.
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            const std::string good = kPut7 + kPutA;
            // Even with these frames behind it, the length of 64 runs past the end, since 13 + 11
            // + 22 is only 46. The deletion also shows up a lost frame: without it, a=true would
            // still be listed.
            const std::string after = framesAfter ? kDeleteA + kPut7 : "";
            const std::vector<uint8_t> original = bytes(good + c.damage + after);
            writeFile("box.vesk", original);
            test::OpenedBox box = open("box");
            EXPECT_EQ(box.printed, "Recovering corrupted box.\n");
            EXPECT_EQ(entries(*box.keystore), framesAfter ? "7=42" : "7=42 a=true");
            EXPECT_EQ(hex(readFile("box.vesk")), hex(bytes(good + after)));
            // The next append goes here. An offset that still counted the dropped bytes would
            // leave a gap in the shortened file.
            EXPECT_EQ(box.backend->writeOffset(), static_cast<int64_t>(bytes(good + after).size()));
            ASSERT_TRUE(box.recovery);
            EXPECT_EQ(box.recovery->path, path("box.vesk"));
            // Good frames that move forward to close the gap do not count as dropped.
            EXPECT_EQ(box.recovery->droppedBytes, static_cast<int64_t>(bytes(c.damage).size()));
            if (framesAfter || !c.looksTorn) {
                ASSERT_EQ(damagedCopies().size(), 1u);
                const std::string copy = damagedCopies().front();
                EXPECT_EQ(box.recovery->damagedCopy, path(copy));
                // Searching backwards from position 0 can only match at the start, so this is a
                // test for the prefix.
                EXPECT_EQ(copy.rfind("box.vesk.damaged-", 0), 0u);
                EXPECT_EQ(hex(readFile(copy)), hex(original));
                // The copy holds the same data as the box, so it must not be readable by others
                // either.
                EXPECT_EQ(std::filesystem::status(path(copy)).permissions(),
                          std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
            } else {
                EXPECT_EQ(damagedCopies().size(), 0u);
                EXPECT_EQ(box.recovery->damagedCopy, "");
            }
        }
    }
}

TEST_F(FileBackendTest, WholeFramesOpenAsTheyAre) {
    // An empty file is a valid box without frames. The second file puts and then deletes a key,
    // which is ordinary history and no reason to rewrite anything.
    for (const std::string& file : {std::string(), kPutA + kDeleteA + kPut7}) {
        writeFile("box.vesk", bytes(file));
        test::OpenedBox box = open("box");
        EXPECT_EQ(box.printed, "");
        EXPECT_FALSE(box.recovery);
        EXPECT_EQ(hex(readFile("box.vesk")), hex(bytes(file)));
        EXPECT_EQ(damagedCopies().size(), 0u);
    }
}

// One flipped bit in a length field and one in a value: the damaged frame is lost, its key
// shows its previous frame, and every frame after it is kept.
TEST_F(FileBackendTest, AFlipInALengthOrAValueLosesOnlyThatFrame) {
    const std::string putAFalse = "0d 00 00 00 01 01 61 03 00 f8 4f a2 f0";
    struct Flip {
        const char* name;
        size_t byte;
        uint8_t mask;
    };
    // The 13 skips kPutA. In the second frame, 0d ^ 04 turns the length from 13 into 9, and 00 ^
    // 01 turns false into true while the checksum still belongs to false.
    const Flip flips[] = {{"length", 13 + 0, 0x04}, {"value", 13 + 8, 0x01}};
    for (const Flip& flip : flips) {
        SCOPED_TRACE(flip.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::vector<uint8_t> file = bytes(kPutA + putAFalse + kPut7);
        file[flip.byte] ^= flip.mask;
        writeFile("box.vesk", file);
        test::OpenedBox box = open("box");
        EXPECT_EQ(entries(*box.keystore), "7=42 a=true");
        // The entries alone would not prove the loss: the flipped value reads true, just like the
        // frame before it. Only the bytes show that the damaged frame is gone.
        EXPECT_EQ(hex(readFile("box.vesk")), hex(bytes(kPutA + kPut7)));
        ASSERT_EQ(damagedCopies().size(), 1u);
        EXPECT_EQ(readFile(damagedCopies().front()), file);
    }
}

// The frames keep the offsets they have in the rewritten file, so that the box's next
// compaction copies the right bytes.
TEST_F(FileBackendTest, ARewrittenBoxCompactsAndReopensWithItsFrames) {
    // kPut7 starts at 16 here and at 13 once the three stray bytes are cut. If its frame kept 16,
    // compaction would copy 22 bytes from the wrong place and the reopened box would be damaged.
    writeFile("box.vesk", bytes(kPutA + "01 02 03" + kPut7 + kDeleteA));
    {
        test::OpenedBox box = open("box");
        append(box, {makeFrame("b", true)});
        box.backend->compact(box.keystore->committedFrames());
    }
    test::OpenedBox reopened = open("box");
    EXPECT_EQ(reopened.printed, "");
    EXPECT_EQ(entries(*reopened.keystore), "7=42 b=true");
}

TEST_F(FileBackendTest, TheNextAppendAfterARecoveryStartsAtTheCut) {
    writeFile("box.vesk", bytes(kPutA + "01 02 03"));
    {
        test::OpenedBox box = open("box");
        append(box, {makeFrame(7, 42)});
    }
    // The 13 good bytes are followed directly by the 22 new ones, with nothing left of the stray
    // bytes between them.
    EXPECT_EQ(hex(readFile("box.vesk")), hex(bytes(kPutA + kPut7)));
    test::OpenedBox reopened = open("box");
    EXPECT_EQ(reopened.printed, "");
    EXPECT_EQ(entries(*reopened.keystore), "7=42 a=true");
}

// Because the checksum matches, the frame counts as intact and must not be cut out as damage. The
// open fails instead, changes nothing in the file and leaves no lock file behind.
TEST_F(FileBackendTest, AFrameThatCannotBeDecodedFailsTheOpenAndKeepsTheFile) {
    // A frame with key type 2 and a matching checksum (zlib.crc32) between two good frames.
    const std::string file = kPutA + "0b 00 00 00 02 01 61 65 3f 41 bf" + kPut7;
    writeFile("box.vesk", bytes(file));
    try {
        open("box");
        FAIL() << "opened a box with an undecodable frame";
    } catch (const VeskError& error) {
        EXPECT_EQ(error.message(), "Unsupported key type. Frame might be corrupted.");
    }
    EXPECT_EQ(hex(readFile("box.vesk")), hex(bytes(file)));
    EXPECT_FALSE(exists("box.lock"));
}

TEST_F(FileBackendTest, ACompactedFileLeftAloneIsRestored) {
    // With no box file beside it, the compacted file is the only copy of the data, so it takes
    // over the box file's name.
    writeFile("box.veskc", bytes(kPutA));
    test::OpenedBox box = open("box");
    EXPECT_EQ(box.printed, "Restoring compacted file.\n");
    EXPECT_FALSE(exists("box.veskc"));
    EXPECT_EQ(hex(readFile("box.vesk")), hex(bytes(kPutA)));
    EXPECT_EQ(entries(*box.keystore), "a=true");
}

TEST_F(FileBackendTest, ACompactedFileBesideTheBoxFileIsDeleted) {
    writeFile("box.vesk", bytes(kPut7));
    // The two files hold different keys, so the entries below show which of them was read.
    writeFile("box.veskc", bytes(kPutA));
    test::OpenedBox box = open("box");
    EXPECT_EQ(box.printed, "");
    EXPECT_FALSE(exists("box.veskc"));
    EXPECT_EQ(entries(*box.keystore), "7=42");
}

TEST_F(FileBackendTest, FilesGoIntoTheHomeFolderWhateverItsSpelling) {
    BackendManager manager;
    const std::string nested = folder + "/a/b";
    // Both spellings must give the same path, without a doubled slash. Nothing in this test
    // creates a or b, so the first open has to make both levels.
    for (const std::string& home : {nested, nested + "/"}) {
        SCOPED_TRACE(home);
        auto backend = manager.open("box", home);
        EXPECT_EQ(backend->path(), nested + "/box.vesk");
        EXPECT_TRUE(std::filesystem::exists(nested + "/box.vesk"));
        EXPECT_TRUE(std::filesystem::exists(nested + "/box.lock"));
        backend->close();
        EXPECT_FALSE(std::filesystem::exists(nested + "/box.lock"));
    }
    EXPECT_FALSE(std::filesystem::exists(nested + "/box.veskc"));
    try {
        manager.open("box", std::nullopt);
        FAIL() << "opened a box without a home folder";
    } catch (const VeskError& error) {
        EXPECT_EQ(error.message(),
                  "You need to initialize Vesk or provide a path to store the box.");
    }
}

TEST_F(FileBackendTest, CompactionKeepsTheLiveFramesByteForByteInFileOrder) {
    test::OpenedBox box = open("box");
    // 2,000 obsolete frames of 119 bytes, then a frame larger than the copy buffer.
    for (int i = 0; i < 2000; ++i) {
        // 119 is 4 for the length, 6 for the key's type, size and text, 105 for the value's type,
        // size and text, and 4 for the checksum.
        append(box, {makeFrame("dead", std::string(100, 'd'))});
    }
    append(box, {makeFrame("big", std::string(100000, 'b')), makeFrame(3, 3.5)});
    append(box, {makeDeletionFrame("dead")});
    append(box, {makeFrame("a", "after")});
    const std::vector<uint8_t> before = readFile("box.vesk");
    ASSERT_EQ(before.size(), 338075u);
    // big: 238000 + 100018, 3: 338018 + 22, the deletion: 338040 + 14, a: 338054 + 21.
    const std::span<const uint8_t> file(before);
    // The first 100040 bytes are big and 3, which lie side by side. The 14 bytes of the deletion
    // at 338040 are skipped, and the last 21 bytes are a.
    const std::string expected =
        hex(file.subspan(238000, 100040)) + " " + hex(file.subspan(338054));

    std::vector<FramePtr> kept = box.keystore->committedFrames();
    // A frame that was never written has offset -1 and no bytes to copy. Compaction has to pass
    // over it and leave the -1 as it is.
    const FramePtr notWritten = makeFrame("pending", 1);
    kept.push_back(notWritten);
    box.backend->compact(kept);

    EXPECT_EQ(hex(readFile("box.vesk")), expected);
    EXPECT_FALSE(exists("box.veskc"));
    // Compaction updates the offsets in the frames the keystore holds. The new places follow the
    // old file, not the key order, which would put 3 first: big takes 0 to 100018, 3 the next 22
    // bytes, and a ends at 100061.
    EXPECT_EQ(box.keystore->get("big")->offset, 0);
    EXPECT_EQ(box.keystore->get(3)->offset, 100018);
    EXPECT_EQ(box.keystore->get("a")->offset, 100040);
    EXPECT_EQ(notWritten->offset, -1);
    EXPECT_EQ(box.backend->writeOffset(), 100061);

    // Appending after the compaction shows that writing goes on in the new file at its new end.
    // After the reopen nothing counts as obsolete, because the old frames and the deletion are
    // gone.
    append(box, {makeFrame("b", true)});
    box.backend->close();
    test::OpenedBox reopened = open("box");
    EXPECT_EQ(reopened.printed, "");
    EXPECT_EQ(reopened.keystore->length(), 4u);
    EXPECT_EQ(reopened.keystore->deletedEntries(), 0);
    EXPECT_EQ(reopened.keystore->get("big")->value, Value(std::string(100000, 'b')));
}

TEST_F(FileBackendTest, ACompactionThatRunsOutOfFileLeavesTheBoxFileAlone) {
    writeFile("box.vesk", bytes(kPutA + kPut7));
    test::OpenedBox box = open("box");
    const FramePtr beyond = makeFrame("x", true);
    // The file is 13 + 22 = 35 bytes long, so a read at 40 finds nothing. Frame a comes first in
    // the list and is good, so the failure strikes when the work is already under way.
    beyond->offset = 40;
    beyond->length = 13;
    try {
        box.backend->compact({box.keystore->get("a"), beyond});
        FAIL() << "compacted past the end of the file";
    } catch (const VeskError& error) {
        EXPECT_EQ(error.message(), "Could not compact box: Unexpected EOF.");
    }
    EXPECT_EQ(hex(readFile("box.vesk")), hex(bytes(kPutA + kPut7)));
    // Not compacted again until the box is next opened, and the box stays in use.
    EXPECT_TRUE(box.backend->compactionScheduled());
    // This call must do nothing. Had it run, only the 13 bytes of a would be left and the key 7
    // would be lost.
    box.backend->compact({box.keystore->get("a")});
    EXPECT_EQ(readFile("box.vesk").size(), 35u);
    append(box, {makeFrame("b", true)});
    box.backend->close();
    test::OpenedBox reopened = open("box");
    EXPECT_EQ(entries(*reopened.keystore), "7=42 a=true b=true");
    EXPECT_FALSE(exists("box.veskc"));
}

// A write whose append is still pending when the box is compacted: the compacted file keeps
// the key's last committed frame, whatever becomes of the pending write.
TEST_F(FileBackendTest, CompactionKeepsTheCommittedFrameOfAKeyWithAPendingWrite) {
    for (const bool appendSucceeds : {false, true}) {
        SCOPED_TRACE(appendSucceeds ? "pending append succeeds" : "pending append fails");
        // The second round must not start with the entries of the first.
        std::filesystem::remove(path("box.vesk"));
        test::OpenedBox box = open("box");
        append(box, {makeFrame("k", "A"), makeFrame("other", 1)});
        append(box, {makeFrame("other", 2), makeFrame("gone", 0)});
        append(box, {makeDeletionFrame("gone")});

        const FramePtr pending = makeFrame("k", "B");
        const FramePtr pendingDeletion = makeDeletionFrame("other");
        box.keystore->beginTransaction({pending, pendingDeletion});
        // The pending frames have no bytes in the file yet. Compacting the current frames instead
        // would drop k=A and other=2, and a failed append would then leave neither the old nor the
        // new value.
        box.backend->compact(box.keystore->committedFrames());
        box.keystore->resetDeletedEntries();
        // The compaction got rid of other=1 and gone=0. The 2 that remain are k=A and other=2,
        // which are in the new file but already replaced by the pending writes.
        EXPECT_EQ(box.keystore->deletedEntries(), 2);

        if (appendSucceeds) {
            // The append is done by hand so that the compaction can fall between its begin and its
            // commit. Each frame keeps the size the writer returns, as a later compaction needs it
            // to know how many bytes to copy.
            BinaryWriter writer(registry);
            pending->length = writer.writeFrame(*pending);
            pendingDeletion->length = writer.writeFrame(*pendingDeletion);
            box.backend->writeFrames(writer.toBytes(), {pending, pendingDeletion});
            box.keystore->commitTransaction();
        } else {
            box.keystore->cancelTransaction();
        }
        EXPECT_EQ(entries(*box.keystore), appendSucceeds ? "k=B" : "k=A other=2");
        box.backend->close();
        test::OpenedBox reopened = open("box");
        EXPECT_EQ(reopened.printed, "");
        // The reopened box knows only what the file holds, so this checks that disk and memory
        // agree after either outcome.
        EXPECT_EQ(entries(*reopened.keystore), appendSucceeds ? "k=B" : "k=A other=2");
    }
}

}  // namespace
}  // namespace vesk
