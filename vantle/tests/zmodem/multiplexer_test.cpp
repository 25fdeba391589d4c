// The multiplexer alone, over a session held in memory: where transfers start and end, what
// reaches the terminal and the host, the keys and the timeout that leave a transfer, and the
// order and flow of offers and data. The host's bytes are sz's and rz's where they were
// recorded, otherwise frames built by the writer; the answers expected are the protocol's.

#include "vantle/zmodem/zmodem_multiplexer.h"

#include "frame_recorder.h"
#include "support/memory_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantle {
namespace {

using namespace std::string_literals;
using namespace std::chrono_literals;
using testing::HandFedStream;
using testing::ManualTimer;
using testing::MemorySink;
using zmodem::FrameType;
using zmodem::Header;
using zmodem::SubpacketEnd;
using zmodem::testing::binaryHeader;
using zmodem::testing::hexHeader;
using zmodem::testing::readFrames;
using zmodem::testing::subpacket;

// The literal is split after \x18 because a hex escape takes in every hex digit that follows, and
// the B0 of the header would become part of it.
const std::string kSzOpening =
    "rz\r**\x18"
    "B00000000000000\r\x8a\x11"s;
const std::string kRzReady =
    "**\x18"
    "B0100000023be50\r\x8a\x11"s;
const std::string kZrinit = kRzReady;
const std::string kZskip =
    "**\x18"
    "B05000000002357\r\x8a\x11"s;
const std::string kZfin =
    "**\x18"
    "B0800000000022d\r\x8a"s;
const std::string kCancel = std::string(10, '\x18') + std::string(10, '\x08');

// Builds an offer from a ZFILE header and one subpacket with the file's details. ZCRCW ends the
// frame and makes the sender wait, so no data belongs behind it until the offer is answered.
std::string offer(const std::string& name, uint64_t size) {
    return binaryHeader(Header{FrameType::ZFILE, {}}, true) +
           subpacket(zmodem::encodeFileInfo({name, size, {}, "100644", 1, size}),
                     SubpacketEnd::ZCRCW, true);
}

// The position is the file offset of the first byte, so "hel" at 0 is followed by "lo" at 3. ZCRCE
// ends the frame without asking for an answer, which lets the next header follow directly.
std::string dataFrame(uint32_t position, std::string_view bytes) {
    return binaryHeader(Header::withPosition(FrameType::ZDATA, position), true) +
           subpacket(bytes, SubpacketEnd::ZCRCE, true);
}

std::string endOfFile(uint32_t position) {
    return binaryHeader(Header::withPosition(FrameType::ZEOF, position), true);
}

std::string ask(FrameType type, uint32_t position) {
    return hexHeader(Header::withPosition(type, position));
}

class ZmodemMultiplexerTest : public ::testing::Test {
protected:
    ZmodemMultiplexerTest() {
        mux.onTerminalText = [this](const std::u32string& text) { screen += text; };
    }

    void host(std::string_view bytes) { output->push(bytes); }
    void type(std::u32string_view text) { mux.terminalWrite(text); }
    // Runs what the multiplexer left for its event loop.
    void settle() { timer.advance(0ms); }

    // Downloads: each offer is kept; accept() reads it into `received`.
    void keepOffers() {
        mux.onFileOffered = [this](std::shared_ptr<ZModemOffer> offered) {
            offers.push_back(std::move(offered));
        };
    }
    // Accepts from offset 0. The data callback uses `reader`, which is set only after listen() has
    // returned, so pauseOnData needs the data to come later, from a host() call.
    void accept(size_t index) {
        reader = offers.at(index)->accept(0)->listen({[this](std::string_view bytes) {
                                                          received += bytes;
                                                          if (pauseOnData) {
                                                              reader->pause();
                                                          }
                                                      },
                                                      [this](bool complete) { ended = complete; }});
        settle();
    }

    std::shared_ptr<HandFedStream> output = std::make_shared<HandFedStream>();
    MemorySink input;
    ManualTimer timer;
    ZmodemMultiplexer mux{input, *output, timer};
    std::u32string screen;

    std::vector<std::shared_ptr<ZModemOffer>> offers;
    std::unique_ptr<ByteSubscription> reader;
    std::string received;
    // Empty until the reader hears of an end, then true for a complete file and false for a broken
    // one, so a comparison with either also proves that an end came.
    std::optional<bool> ended;
    bool pauseOnData = false;
};

struct StartCase {
    const char* name;
    std::vector<std::string> chunks;
    std::u32string shown;
};

TEST_F(ZmodemMultiplexerTest, StartsATransferAtAStartHeaderWhereverChunksSplitIt) {
    const std::string header =
        "**\x18"
        "B00000000000000\r\x8a\x11"s;
    // In the last case the receiver header is expected as plain text, and it is the sender header
    // behind it that starts the transfer. The \x8a is not valid UTF-8 on its own and shows as
    // U+FFFD.
    std::vector<StartCase> cases = {
        {"text before the header", {"abc" + header}, U"abc"},
        {"the header alone, then the rest", {header.substr(0, 11), header.substr(11)}, U""},
        {"a receiver header before a sender header",
         {"x" + kRzReady + "y" + header},
         U"x**\x18"
         "B0100000023be50\r\uFFFD\x11y"},
    };
    // A split of 1 leaves a lone star in the first chunk, 3 ends it at the \x18, and 10 ends it
    // six digits after the B. None of these may leak to the screen; 11 is covered above.
    for (size_t split = 1; split < 11; ++split) {
        cases.push_back({"split after byte",
                         {"ls\r\n" + header.substr(0, split), header.substr(split)},
                         U"ls\r\n"});
    }
    for (const auto& c : cases) {
        auto stream = std::make_shared<HandFedStream>();
        MemorySink sink;
        ManualTimer clock;
        ZmodemMultiplexer fresh(sink, *stream, clock);
        std::u32string shown;
        fresh.onTerminalText = [&](const std::u32string& text) { shown += text; };
        for (const auto& chunk : c.chunks) {
            stream->push(chunk);
        }
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(sink.written, kZrinit) << c.name;
        fresh.terminalWrite(U"typed");
        EXPECT_EQ(sink.written, kZrinit) << c.name << ": typing reached the host";
    }
}

TEST_F(ZmodemMultiplexerTest, ShowsAHeldBackStarSoonOrWithTheNextChunk) {
    // A star at the end of a chunk may be the start of a header, so it is held back until
    // kHoldBack has passed.
    host("ready *");
    EXPECT_EQ(screen, U"ready ");
    timer.advance(ZmodemMultiplexer::kHoldBack);
    EXPECT_EQ(screen, U"ready *");
    // Time does not move here: the b alone shows that the two stars begin no header, and it
    // releases them.
    host("a**");
    host("b");
    EXPECT_EQ(screen, U"ready *a**b");
}

TEST_F(ZmodemMultiplexerTest, DecodesTheTerminalPathAsUtf8) {
    // The first two bytes of the three-byte U+4E2D must wait for the \xad in the next chunk. \xff
    // can occur nowhere in UTF-8 and becomes U+FFFD.
    host("\xe4\xb8");
    host("\xad!\xff");
    EXPECT_EQ(screen, U"\u4e2d!\uFFFD");
    type(U"\u4e2d\r");
    EXPECT_EQ(input.written, "\xe4\xb8\xad\r");
}

TEST_F(ZmodemMultiplexerTest, DownloadsAndShowsWhatFollowsTheEnd) {
    keepOffers();
    host(kSzOpening + offer("dir/h.txt", 5));
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0]->info().fileName, "dir/h.txt") << "the name as offered";
    accept(0);
    host(dataFrame(0, "hel") + dataFrame(3, "lo") + endOfFile(5));
    EXPECT_EQ(received, "hello");
    EXPECT_EQ(ended, true);
    input.take();
    // sz signs off with OO after the ZFIN exchange. The two letters come in different chunks here,
    // and neither may reach the screen, while the "$ " behind them must.
    host(hexHeader(Header{FrameType::ZFIN, {}}) + "O");
    EXPECT_EQ(input.take(), kZfin);
    host("O$ ");
    EXPECT_EQ(screen, U"rz\r$ ");
    type(U"ls\r");
    EXPECT_EQ(input.written, "ls\r");
}

TEST_F(ZmodemMultiplexerTest, HoldsTheSessionOutputWhileTheReaderIsBehind) {
    keepOffers();
    pauseOnData = true;
    host(kSzOpening + offer("h.txt", 6));
    EXPECT_FALSE(output->paused());
    accept(0);
    host(dataFrame(0, "ab"));
    EXPECT_EQ(received, "ab");
    EXPECT_TRUE(output->paused());
    // Whatever the host sends meanwhile waits in the session, not in the multiplexer.
    host(dataFrame(2, "cd") + dataFrame(4, "ef") + endOfFile(6));
    EXPECT_EQ(received, "ab");
    // Cleared first, or the next chunk would pause the reader again. HandFedStream does not
    // deliver on resume, hence the explicit deliver() after settle() has run the pending work.
    pauseOnData = false;
    reader->resume();
    settle();
    output->deliver();
    EXPECT_EQ(received, "abcdef");
    EXPECT_EQ(ended, true);
    EXPECT_FALSE(output->paused());
}

TEST_F(ZmodemMultiplexerTest, RefusesNamesThatAreNoPlainFileName) {
    // "up/.." is refused for its last part, while the download test accepts "dir/h.txt". One
    // multiplexer serves all four names, so each round closes its session with ZFIN and OO before
    // the next opening.
    for (const std::string name : {"", ".", "..", "up/.."}) {
        keepOffers();
        host(kSzOpening + offer(name, 1));
        EXPECT_TRUE(offers.empty()) << name;
        EXPECT_EQ(input.take(), kZrinit + kZskip) << name;
        host(hexHeader(Header{FrameType::ZFIN, {}}) + "OO");
        input.take();
    }
    EXPECT_NE(screen.find(U"unusable name"), std::u32string::npos);
}

TEST_F(ZmodemMultiplexerTest, SkipsAndFinishesWithoutHandlers) {
    host(kSzOpening + offer("h.txt", 1));
    EXPECT_EQ(input.take(), kZrinit + kZskip);
    host(hexHeader(Header{FrameType::ZFIN, {}}) + "OO");
    input.take();
    host(kRzReady);
    EXPECT_EQ(input.take(), kZfin);
}

struct CancelCase {
    const char* name;
    std::u32string typed;
    std::string after;  // what reaches the host after the cancel
};

TEST_F(ZmodemMultiplexerTest, LeavesATransferOnCtrlCOrFiveCanOnly) {
    // The ab before Ctrl-C is swallowed with the transfer, while the cd after it goes to the host.
    // This literal is split too, as c and d are hex digits.
    const CancelCase cases[] = {
        {"Ctrl-C",
         U"ab\x03"
         "cd",
         "cd"},
        {"five CAN", U"\x18\x18\x18\x18\x18", ""},
    };
    for (const auto& c : cases) {
        host(kSzOpening);
        input.take();
        type(U"x\x18\x18\x18\x18y");  // four CAN are not enough
        EXPECT_EQ(input.written, "") << c.name;
        // In the second case the y typed above must have reset the count. Otherwise the four
        // earlier CAN and the first of these five would cancel, and the other four could spill
        // over to the host, where only kCancel is expected.
        type(c.typed);
        EXPECT_EQ(input.take(), kCancel + c.after) << c.name;
        host("$ ");
        EXPECT_TRUE(screen.ends_with(U"ZMODEM transfer cancelled\r\n$ ")) << c.name;
    }
}

TEST_F(ZmodemMultiplexerTest, TimesOutWithoutProgressUnlessTheApplicationIsAsked) {
    host(kSzOpening);
    // One second short of the limit nothing is cancelled, and the next second completes it. The
    // checks search for kCancel because the sink also holds the first answer.
    timer.advance(ZmodemMultiplexer::kIdleTimeout - 1s);
    EXPECT_EQ(input.written.find(kCancel), std::string::npos);
    timer.advance(1s);
    EXPECT_NE(input.take().find(kCancel), std::string::npos);

    // While an offer waits for the user, time does not count.
    keepOffers();
    host(kSzOpening + offer("h.txt", 1));
    timer.advance(10 * ZmodemMultiplexer::kIdleTimeout);
    EXPECT_EQ(input.take(), kZrinit);
    accept(0);
    EXPECT_EQ(readFrames(input.take()), (std::vector<std::string>{"header 9 B 0"}));
    timer.advance(ZmodemMultiplexer::kIdleTimeout);
    EXPECT_NE(input.take().find(kCancel), std::string::npos);
    EXPECT_EQ(ended, false);
    // An answer that comes after the end changes nothing.
    offers[0]->skip();
    EXPECT_EQ(input.written, "");
}

TEST_F(ZmodemMultiplexerTest, RestartsAnUploadAtEachRepositioningWithOneSenderAtATime) {
    std::vector<std::shared_ptr<HandFedStream>> sources;
    std::vector<uint64_t> offsets;
    int rejected = 0;
    mux.onFileRequested = [&](ZmodemMultiplexer::FileRequestAnswer answer) {
        answer({std::make_shared<ZmodemOffer>(
            ZmodemFileInfo{"up.bin", 8, {}, "100644", 1, 8},
            [&](uint64_t offset) {
                offsets.push_back(offset);
                sources.push_back(std::make_shared<HandFedStream>());
                return sources.back();
            },
            [&] { ++rejected; })});
    };
    host(kRzReady);
    input.take();
    host(ask(FrameType::ZRPOS, 0));
    ASSERT_EQ(sources.size(), 1u);
    sources[0]->push("0123");
    host(ask(FrameType::ZRPOS, 2));
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_TRUE(sources[0]->cancelled());
    sources[0]->push("late");  // from the stopped source: never sent
    sources[1]->push("234567");
    sources[1]->end(true);
    EXPECT_EQ(offsets, (std::vector<uint64_t>{0, 2}));
    // Types 10 and 11 are ZDATA and ZEOF; i marks a subpacket with more to follow, h the last of
    // its frame. The first empty h closes the frame that was cut short after four bytes, and the
    // end position is 2 + 6 = 8.
    EXPECT_EQ(readFrames(input.take()),
              (std::vector<std::string>{"header 10 C 0", "data 0123 i", "data  h", "header 10 C 2",
                                        "data 234567 i", "data  h", "header 11 C 8"}));
    // After the ZEOF, another ZRINIT asks for the next file. The answer held just one, so the
    // session finishes.
    host(kRzReady);
    EXPECT_EQ(input.take(), kZfin);
    EXPECT_EQ(rejected, 0);
}

TEST_F(ZmodemMultiplexerTest, ReadsAnUploadOnlyAsFastAsTheSessionTakesIt) {
    auto source = std::make_shared<HandFedStream>();
    mux.onFileRequested = [&](ZmodemMultiplexer::FileRequestAnswer answer) {
        answer({std::make_shared<ZmodemOffer>(
            ZmodemFileInfo{"up.bin", 4, {}, "100644", 1, 4}, [&](uint64_t) { return source; },
            [] {})});
    };
    host(kRzReady);
    host(ask(FrameType::ZRPOS, 0));
    input.take();
    // A full sink still keeps what it is given and only returns false, so ab goes out and the
    // source is paused behind it.
    input.full = true;
    source->push("ab");
    EXPECT_TRUE(source->paused());
    source->push("cd");
    const std::string beforeDrain = input.take();
    EXPECT_EQ(readFrames(beforeDrain), (std::vector<std::string>{"header 10 C 0", "data ab i"}));
    input.drain();
    settle();
    EXPECT_FALSE(source->paused());
    source->deliver();
    EXPECT_EQ(readFrames(beforeDrain + input.take()),
              (std::vector<std::string>{"header 10 C 0", "data ab i", "data cd i"}));
}

}  // namespace
}  // namespace vantle
