// Both sides of the engine fed with a peer's bytes: lrzsz's own where they were recorded (sz's
// opening and ZFILE, rz's ZRINIT), otherwise frames built by the writer. The answers expected
// are the protocol's, with their CRCs worked out by hand (binascii.crc_hqx).

#include "vantle/zmodem/engine.h"

#include "frame_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace vantle::zmodem {
namespace {

using namespace std::string_literals;
using testing::binaryHeader;
using testing::hexHeader;
using testing::readFrames;
using testing::subpacket;

// Plain text "rz\r", then a hex header: type 00, four zero bytes and their CRC. The literals are
// split after \x18 because the B would otherwise be read as part of the escape.
const std::string kSzOpening =
    "rz\r**\x18"
    "B00000000000000\r\x8a\x11"s;
// A binary header of type 04 with a CRC-32, then the file's name and details as a subpacket ending
// in ZDLE k. The s suffix keeps the embedded zero bytes in the string.
const std::string kSzOffer =
    "*\x18"
    "C\x04\x00\x00\x00\x00\xddQ\xa2"
    "3h.txt\x00"
    "5 15310324154 100644 0 1 5\x00\x18kk\xa1\x0bK\x11"s;
const std::string kRzReady =
    "**\x18"
    "B0100000023be50\r\x8a\x11"s;

const std::string kZrinit =
    "**\x18"
    "B0100000023be50\r\x8a\x11"s;
const std::string kZrpos0 =
    "**\x18"
    "B0900000000a87c\r\x8a\x11"s;
// Positions go low byte first, so offset 3 is written 03000000.
const std::string kZrpos3 =
    "**\x18"
    "B090300000033a0\r\x8a\x11"s;
// ZFIN, like ZACK below, ends without the \x11 that closes the other hex headers here.
const std::string kZfin =
    "**\x18"
    "B0800000000022d\r\x8a"s;
const std::string kZskip =
    "**\x18"
    "B05000000002357\r\x8a\x11"s;
const std::string kZack1 =
    "**\x18"
    "B03010000009866\r\x8a"s;
// The value 1 instead of 0 reports the command as failed.
const std::string kZcompl1 =
    "**\x18"
    "B0f01000000134d\r\x8a\x11"s;

// An engine with its plain text and its other events gathered.
struct EngineRun {
    Engine engine;
    std::string text;
    std::vector<Event> events;

    // Returns what the engine has to send, including output queued by earlier calls that was not
    // taken yet. Tests therefore call takeOutput first when they want the answer to these bytes
    // alone.
    std::string feed(std::string_view bytes) {
        for (auto& event : engine.receive(bytes)) {
            if (const auto* plain = std::get_if<PlainText>(&event)) {
                text += plain->bytes;
            } else {
                events.push_back(std::move(event));
            }
        }
        return engine.takeOutput();
    }
    template <typename E>
    int count() const {
        int n = 0;
        for (const auto& event : events) {
            n += std::holds_alternative<E>(event);
        }
        return n;
    }
    // Joins the pieces, so tests do not depend on how the engine divides the data among events.
    std::string data() const {
        std::string all;
        for (const auto& event : events) {
            if (const auto* piece = std::get_if<FileData>(&event)) {
                all += piece->bytes;
            }
        }
        return all;
    }
};

// The single subpacket ends its frame with ZCRCE, so the next piece needs a ZDATA header of its
// own.
std::string dataFrame(uint32_t position, std::string_view bytes, bool crc32 = true) {
    return binaryHeader(Header::withPosition(FrameType::ZDATA, position), crc32) +
           subpacket(bytes, SubpacketEnd::ZCRCE, crc32);
}

std::string endOfFile(uint32_t position) {
    return binaryHeader(Header::withPosition(FrameType::ZEOF, position), true);
}

TEST(ZmodemReceiver, TakesAFileFromSzFromOpeningToTrailer) {
    EngineRun run;
    EXPECT_EQ(run.feed(kSzOpening), kZrinit);
    EXPECT_EQ(run.text, "rz\r");
    // No answer goes out yet: the sender waits until the application accepts or skips the file.
    EXPECT_EQ(run.feed(kSzOffer), "");
    ASSERT_EQ(run.events.size(), 1u);
    const auto* offered = std::get_if<FileOffered>(&run.events[0]);
    ASSERT_NE(offered, nullptr);
    // The time is an octal number on the wire, hence the leading 0 here. The 0 between the mode
    // and the 1 has no place in the info.
    EXPECT_EQ(offered->info, (ZmodemFileInfo{"h.txt", 5, 015310324154, "100644", 1, 5}));

    run.engine.acceptFile(0);
    EXPECT_EQ(run.engine.takeOutput(), kZrpos0);
    // The data frames get no answer. ZEOF names 5, which is 3 + 2 bytes received, so the file ends
    // and ZRINIT invites the next one.
    EXPECT_EQ(run.feed(dataFrame(0, "hel") + dataFrame(3, "lo") + endOfFile(5)), kZrinit);
    EXPECT_EQ(run.data(), "hello");
    EXPECT_EQ(run.count<FileEnd>(), 1);

    EXPECT_EQ(run.feed(hexHeader(Header{FrameType::ZFIN, {}})), kZfin);
    ASSERT_EQ(run.count<TransferFinished>(), 1);
    EXPECT_TRUE(std::get<TransferFinished>(run.events.back()).completed);
    // The sender's "OO" is the protocol's; the prompt after it is text.
    run.feed("O");
    run.feed("O$ ");
    EXPECT_EQ(run.text, "rz\r$ ");
}

TEST(ZmodemReceiver, AsksOnceFromTheOffsetReachedAfterDamage) {
    EngineRun run;
    run.feed(kSzOpening + kSzOffer);
    run.engine.acceptFile(0);
    run.engine.takeOutput();

    // One flipped bit near the end, behind the data, makes the check of "lo" fail, so those two
    // bytes must not be delivered.
    std::string damaged = dataFrame(3, "lo");
    damaged[damaged.size() - 3] ^= 0x20;
    // Good data, then damage, then more of the old stream, some of it intact.
    const std::string stream = dataFrame(0, "hel") + damaged + dataFrame(5, "xyz") + "noise";
    // Only "hel" was good, so the engine asks for 3, once, although the damaged frame, the frame
    // at 5 and the noise all follow.
    EXPECT_EQ(run.feed(stream), kZrpos3);
    // Resent from 3: taken, and the file ends there.
    EXPECT_EQ(run.feed(dataFrame(3, "lo") + endOfFile(5)), kZrinit);
    EXPECT_EQ(run.data(), "hello");
    EXPECT_EQ(run.text, "rz\r");
}

TEST(ZmodemReceiver, AsksAgainWhenTheEndIsAnnouncedElsewhere) {
    EngineRun run;
    run.feed(kSzOpening + kSzOffer);
    run.engine.acceptFile(0);
    run.engine.takeOutput();
    // The ZDATA header was lost: its data looks like noise, then ZEOF names 5.
    EXPECT_EQ(run.feed(dataFrame(0, "hel").substr(4) + endOfFile(5)), kZrpos0);
    // ZEOF says 5 but nothing was received, so the file must not be reported as complete.
    EXPECT_EQ(run.count<FileEnd>(), 0);
}

TEST(ZmodemReceiver, TakesEverySingleByteSplitTheSame) {
    const std::string session = kSzOpening + kSzOffer;
    const std::string data = dataFrame(0, "hel") + dataFrame(3, "lo") + endOfFile(5) +
                             hexHeader(Header{FrameType::ZFIN, {}}) + "OO$ ";
    EngineRun run;
    std::string output;
    // Feeding one byte at a time puts a call boundary inside every header, escape and CRC, so
    // parsing must carry its state from one receive to the next.
    for (const char c : session) {
        output += run.feed(std::string(1, c));
    }
    run.engine.acceptFile(0);
    output += run.engine.takeOutput();
    for (const char c : data) {
        output += run.feed(std::string(1, c));
    }
    // The answers must match the unsplit session in order: ready, send from 0, ready for another
    // file, finish.
    EXPECT_EQ(output, kZrinit + kZrpos0 + kZrinit + kZfin);
    EXPECT_EQ(run.data(), "hello");
    EXPECT_EQ(run.text, "rz\r$ ");
    EXPECT_EQ(run.count<TransferFinished>(), 1);
}

TEST(ZmodemReceiver, OffersARepeatedZfileOnlyOnce) {
    EngineRun run;
    run.feed(kSzOpening + kSzOffer);
    // With the first offer still undecided, two repeats give neither a second event nor an answer.
    EXPECT_EQ(run.feed(kSzOffer + kSzOffer), "");
    EXPECT_EQ(run.count<FileOffered>(), 1);
    run.engine.skipFile();
    EXPECT_EQ(run.engine.takeOutput(), kZskip);
}

TEST(ZmodemReceiver, AnswersZsinitAndRefusesCommands) {
    EngineRun run;
    run.feed(kSzOpening);
    // sz -e: every control character escaped from now on, ZRINIT included.
    EXPECT_EQ(run.feed(hexHeader(Header::withFlags(FrameType::ZSINIT, 0x40)) +
                       subpacket("\0"s, SubpacketEnd::ZCRCW, false)),
              kZack1);
    // sz -c: the command is answered as failed and never run.
    EXPECT_EQ(run.feed(binaryHeader(Header{FrameType::ZCOMMAND, {}}, true) +
                       subpacket("rm -rf ~\0"s, SubpacketEnd::ZCRCW, true)),
              kZcompl1);
    // Both frames are dealt with inside the engine; the application hears of neither.
    EXPECT_TRUE(run.events.empty());
}

TEST(ZmodemReceiver, EndsOnACancelAndDropsItsBackspaces) {
    EngineRun run;
    run.feed(kSzOpening + kSzOffer);
    run.engine.acceptFile(0);
    // The run of backspaces after the cancel is cut in two, 4 here and 6 in the next call, so
    // dropping them has to outlast a single receive.
    run.feed(dataFrame(0, "hel") + std::string(8, '\x18') + std::string(4, '\x08'));
    run.feed(std::string(6, '\x08') + "$ ");
    ASSERT_EQ(run.count<TransferFinished>(), 1);
    EXPECT_FALSE(std::get<TransferFinished>(run.events.back()).completed);
    EXPECT_EQ(run.text, "rz\r$ ");
}

// The sender's side, against rz's ZRINIT.
struct SenderRun : EngineRun {
    // Leaves the engine with a file offered and the offer's bytes thrown away. ReadyToSend is then
    // events[0], which the indices in the tests count on.
    SenderRun(const std::string& ready = kRzReady) {
        feed(ready);
        engine.offerFile({"h.txt", 5, {}, "100644", 1, 5});
        engine.takeOutput();
    }
};

TEST(ZmodemSender, OffersWithTheHeaderSzUses) {
    EngineRun run;
    run.feed(kRzReady);
    ASSERT_EQ(run.count<ReadyToSend>(), 1);
    run.feed(kRzReady);  // a repeat while the application chooses
    EXPECT_EQ(run.count<ReadyToSend>(), 1);
    run.engine.offerFile({"h.txt", 5, 015310324154, "100644", 1, 5});
    // The same details as in sz's recorded offer must give the same bytes, CRC included.
    EXPECT_EQ(run.engine.takeOutput(), kSzOffer);
    // A ZRINIT sent before the receiver read the offer is not answered twice; silence is.
    EXPECT_EQ(run.feed(kRzReady), "");
    run.engine.onTimeout();
    EXPECT_EQ(run.engine.takeOutput(), kSzOffer);
}

TEST(ZmodemSender, SendsFromEachOffsetTheReceiverNames) {
    SenderRun run;
    run.feed(kZrpos0);
    run.engine.sendFileData("hel");
    std::string output = run.engine.takeOutput();
    output += run.feed(kZrpos3);  // the receiver lost something after 3
    run.engine.sendFileData("lo");
    run.engine.finishSending(5);
    output += run.engine.takeOutput();
    ASSERT_EQ(run.count<FileAccepted>(), 2);
    // events[0] is ReadyToSend and events[1] the acceptance at 0, so the restart at 3 is
    // events[2].
    EXPECT_EQ(std::get<FileAccepted>(run.events[2]).offset, 3u);
    // A subpacket ending in i lets the frame go on and h ends it. Each open frame is thus closed
    // by an empty h subpacket before the next header, at the restart as well as before ZEOF (type
    // 11).
    EXPECT_EQ(readFrames(output),
              (std::vector<std::string>{"header 10 C 0", "data hel i", "data  h", "header 10 C 3",
                                        "data lo i", "data  h", "header 11 C 5"}));
    // ZRINIT after ZEOF confirms the file, and the application may offer another or finish.
    run.feed(kRzReady);
    EXPECT_EQ(run.count<ReadyToSend>(), 2);
    run.engine.finishTransfer();
    EXPECT_EQ(run.engine.takeOutput(), kZfin);
    EXPECT_EQ(run.feed(kZfin), "OO");
    ASSERT_EQ(run.count<TransferFinished>(), 1);
    EXPECT_TRUE(std::get<TransferFinished>(run.events.back()).completed);
}

TEST(ZmodemSender, WaitsForEachWindowOfABufferedReceiver) {
    // A ZRINIT with a 2048-byte buffer (ZP0 ZP1 = 00 08).
    SenderRun run(hexHeader(Header{FrameType::ZRINIT, {0x00, 0x08, 0x00, 0x23}}));
    run.feed(kZrpos0);
    run.engine.sendFileData(std::string(3000, 'a'));
    // The buffer takes 2048 of the 3000 bytes. The engine holds back the other 952 and refuses
    // more until the receiver acknowledges.
    EXPECT_FALSE(run.engine.canSendData());
    const auto first = readFrames(run.engine.takeOutput());
    // One header and two subpackets of 1024 bytes; the second ends in k, which asks for a ZACK.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[2], "data " + std::string(1024, 'a') + " k");
    const auto second =
        readFrames(run.feed(hexHeader(Header::withPosition(FrameType::ZACK, 2048))));
    // The ZACK for 2048 opens a new window. The 952 bytes held back go out under a new header and
    // leave room in it, so data is welcome again.
    EXPECT_TRUE(run.engine.canSendData());
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0], "header 10 C 2048");
    EXPECT_EQ(second[1], "data " + std::string(952, 'a') + " i");
}

TEST(ZmodemSender, EscapesControlsForAReceiverThatAsks) {
    // rz -e: ZF0 = 0x63.
    SenderRun run(hexHeader(Header::withFlags(FrameType::ZRINIT, 0x63)));
    run.feed(kZrpos0);
    run.engine.sendFileData("\x01\x1b");
    const std::string output = run.engine.takeOutput();
    // An escaped control is ZDLE followed by the byte with 0x40 flipped: 0x01 becomes A (0x41) and
    // 0x1b becomes [ (0x5b).
    EXPECT_NE(output.find("\x18"
                          "A\x18["),
              std::string::npos);
    EXPECT_EQ(output.find('\x1b'), std::string::npos);
}

TEST(ZmodemSender, ReportsASkipAndAnAbort) {
    SenderRun run;
    run.feed(kZskip);
    EXPECT_EQ(run.count<FileSkipped>(), 1);
    // A cancel must also end the session between files, after a skip, and its control bytes must
    // not show up as text.
    run.feed(std::string(10, '\x18') + std::string(10, '\x08'));
    ASSERT_EQ(run.count<TransferFinished>(), 1);
    EXPECT_FALSE(std::get<TransferFinished>(run.events.back()).completed);
    EXPECT_EQ(run.text, "");
}

}  // namespace
}  // namespace vantle::zmodem
