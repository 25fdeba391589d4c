// The AI assistant's event-stream client against the local HTTP server: the request on the
// wire, the events that bodies cut into chunks of every awkward kind give, and the retries,
// stepped on the test clock.

#include "core/http/sse_client.h"
#include "core/http/sse_reader.h"

#include "event_loop.h"
#include "manual_timer_source.h"
#include "qt_printers.h"
#include "testing/test_http_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing_support::HttpReply;
using testing_support::HttpRequestRecord;
using testing_support::TestHttpServer;

// Builds a reply whose body goes out piece by piece. Callers may still change the result, as the
// cut test does with cutAfterChunks.
HttpReply chunked(std::vector<std::string> chunks) {
    HttpReply reply;
    reply.chunks = std::move(chunks);
    // Long enough apart that the client reads each chunk on its own.
    reply.chunkPause = milliseconds(30);
    return reply;
}

// What one stream delivered.
struct Heard {
    // Grows together with starts, one entry each per event, and carries on across retries, so
    // index i in both lists means the same event.
    QStringList events;
    QList<bool> starts;  // startsResponse of each event
    // Counts finished attempts, failed ones included. The tests wait for a particular count to
    // know which attempt is over.
    int ended = 0;
};

class SseClientTest : public ::testing::Test {
protected:
    // Members are constructed before SetUp runs, so clock already exists here. From now on a retry
    // waits for the test to advance it, not for real time.
    void SetUp() override { TimerSource::install(clock); }
    void TearDown() override { TimerSource::install(nullptr); }

    // Heard is shared between the caller and the two connections, so it stays valid whichever goes
    // first. The connections are made after client.ask has returned, so this relies on the stream
    // emitting nothing during that call.
    std::shared_ptr<Heard> ask(SseClient& client, const QString& question) {
        auto heard = std::make_shared<Heard>();
        SseStream* stream = client.ask(question);
        QObject::connect(stream, &SseStream::eventReceived,
                         [heard](const QString& data, bool starts) {
                             heard->events.append(data);
                             heard->starts.append(starts);
                         });
        QObject::connect(stream, &SseStream::responseEnded, [heard] { ++heard->ended; });
        return heard;
    }

    // Steps the clock over the retry delay after a failure: the request waits until the
    // last millisecond and goes then.
    void stepToRetry() {
        // Needs a pending retry, so call it after responseEnded of a failed attempt. With a delay
        // of 5 s the first step covers 4999 ms and must leave the timer pending; the last
        // millisecond fires it.
        clock->advance(SseStream::kRetryDelay - milliseconds(1));
        EXPECT_EQ(clock->pendingCount(), 1) << "not before 5 s";
        clock->advance(milliseconds(1));
        EXPECT_EQ(clock->pendingCount(), 0);
    }

    std::shared_ptr<ManualTimerSource> clock = std::make_shared<ManualTimerSource>();
    // Declared before client, whose initializer reads the server's address. Destruction runs in
    // reverse order, so the client is gone before the server stops.
    TestHttpServer server;
    SseClient client{QString::fromStdString(server.baseUrl())};
};

TEST_F(SseClientTest, OnePostWithTheThreeHeadersAndTheQuestionAsCompactUtf8Json) {
    server.on("POST", "/ai", chunked({"data: ok\n\n"}));
    // Covers three encodings at once: characters of three UTF-8 bytes, an emoji that is a
    // surrogate pair in the QString but must become one four-byte sequence, and quotes that JSON
    // has to escape.
    auto heard = ask(client, QStringLiteral("磁盘 😀 \"满\""));
    ASSERT_TRUE(spinUntil([&] { return heard->ended == 1; }));

    const auto log = server.requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].target, "/ai");
    EXPECT_EQ(log[0].header("Accept"), "text/event-stream");
    EXPECT_EQ(log[0].header("Cache-Control"), "no-cache");
    EXPECT_EQ(log[0].header("Content-Type"), "application/json; charset=utf-8");
    // This is the header HttpService sends for a signed-in user; the assistant's request goes
    // without it.
    EXPECT_FALSE(log[0].hasHeader("ktoken"));
    // 磁 E7 A3 81, 盘 E7 9B 98, 😀 F0 9F 98 80, 满 E6 BB A1.
    EXPECT_EQ(log[0].body,
              "{\"question\":\"\xE7\xA3\x81\xE7\x9B\x98 \xF0\x9F\x98\x80 "
              "\\\"\xE6\xBB\xA1\\\"\"}");
    // The blank after "data:" belongs to the event's data.
    EXPECT_EQ(heard->events, QStringList{" ok"});
}

// A body cut into chunks, and the data of the events it must give.
struct Chunking {
    const char* name;
    // The split points are the substance of a case: joining two chunks can remove what it tests.
    std::vector<std::string> chunks;
    QStringList events;
};

// Shared by the reader test and the wire test, so a case added here runs in both. The table is
// built on the first call and lives until the program ends, which keeps the returned reference
// valid.
const std::vector<Chunking>& chunkings() {
    // In the CR | LF case the LF that opens a chunk completes the CR before it. The lines are
    // therefore data:a, data:b and an empty one, which gives the single event "a\nb"; counting
    // that LF as a line of its own would end the event after "a". An empty line gives an event
    // even when no data came before it, hence three empty strings from "events without data".
    // Field names are case-sensitive, so DATA:b is skipped.
    static const std::vector<Chunking> cases = {
        // 你 is E4 BD A0.
        {"a UTF-8 sequence split", {"data: \xE4\xBD", "\xA0\n\n"}, {" 你"}},
        {"CR | LF across chunks", {"data:a\r", "\ndata:b\r", "\n\r", "\n"}, {"a\nb"}},
        {"CR alone ends lines", {"data:a\rdata:b\r\r"}, {"a\nb"}},
        {"the blank after data: stays", {"data:  x \n\n"}, {"  x "}},
        {"two data lines", {"data: 一\ndata: 二\n\n"}, {" 一\n 二"}},
        {"two events", {"data:a\n\ndata:b\n", "\n"}, {"a", "b"}},
        {"a comment", {": keep-alive\ndata:a\n:\n\n"}, {"a"}},
        {"event, id and retry skipped", {"event: delta\nid: 7\nretry: 100\ndata:a\n\n"}, {"a"}},
        {"an unknown field skipped", {"model: x\ndata:a\nDATA:b\n\n"}, {"a"}},
        {"events without data", {"\n", "event: x\n\n", "data\n\n"}, {"", "", ""}},
        {"an unended event is dropped", {"data:a\n\ndata:b\n"}, {"a"}},
    };
    return cases;
}

TEST(SseReaderTest, ChunkingsGiveTheirEventsAtExactlyTheseSplits) {
    for (const Chunking& chunking : chunkings()) {
        // The reader carries state from chunk to chunk, such as half a UTF-8 sequence or an
        // unfinished event, so each case needs a fresh one.
        SseReader reader;
        QStringList events;
        for (const std::string& chunk : chunking.chunks) {
            // The result can be empty to signal a failed read, so it is checked before it is
            // dereferenced. The view does not own its bytes; they stay in the static table.
            const auto read = reader.read(QByteArrayView(chunk.data(), qsizetype(chunk.size())));
            ASSERT_TRUE(read) << chunking.name;
            events += *read;
        }
        EXPECT_EQ(events, chunking.events) << chunking.name;
    }
}

// Sends the same table through server and client, where the cuts are subject to the network. It
// adds what the reader alone cannot show: the body's end is reported once and leaves no retry
// behind, even when the last event was unfinished.
TEST_F(SseClientTest, ChunkingsGiveTheirEventsOverTheWireAndNoSecondRequest) {
    for (const Chunking& chunking : chunkings()) {
        server.clearLog();
        server.on("POST", "/ai", chunked(chunking.chunks));
        auto heard = ask(client, QStringLiteral("q"));
        ASSERT_TRUE(spinUntil([&] { return heard->ended == 1; })) << chunking.name;
        EXPECT_EQ(heard->events, chunking.events) << chunking.name;
        EXPECT_EQ(clock->pendingCount(), 0) << chunking.name << ": a normal end retries nothing";
        EXPECT_EQ(server.requests().size(), 1u) << chunking.name;
    }
}

TEST_F(SseClientTest, ACutMidAnswerSendsTheSameRequestAgainAfterFiveSecondsWhichStartsAfresh) {
    // The handler stays registered in the fixture's server, which outlives this test body, so it
    // holds the counter by shared pointer and not by reference.
    auto attempts = std::make_shared<std::atomic<int>>(0);
    server.on("POST", "/ai", [attempts](const HttpRequestRecord&) {
        if (++*attempts == 1) {
            HttpReply cut = chunked({"data: 前半\n\n", "data: 截"});
            // Both chunks go out before the connection breaks. The second has no empty line after
            // it, so its event is still open at that moment.
            cut.cutAfterChunks = 2;
            return cut;
        }
        return chunked({"data: 全\n\n"});
    });
    auto heard = ask(client, QStringLiteral("问"));
    ASSERT_TRUE(spinUntil([&] { return heard->ended == 1; }));
    EXPECT_EQ(heard->events, QStringList{" 前半"});
    // The break is reported through responseEnded like a normal end; the pending timer is what
    // tells the two apart.
    EXPECT_EQ(clock->pendingCount(), 1);

    stepToRetry();
    ASSERT_TRUE(spinUntil([&] { return heard->ended == 2; }));
    EXPECT_EQ(heard->events, (QStringList{" 前半", " 全"})) << "the cut event is gone";
    // The first event of the second attempt is marked as a start again, which lets a receiver
    // begin a new answer instead of appending to the broken one.
    EXPECT_EQ(heard->starts, (QList<bool>{true, true}));
    EXPECT_EQ(clock->pendingCount(), 0);

    const auto log = server.requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].target, log[0].target);
    // The server notes each connection's client port among the headers.
    const auto sent = [](const HttpRequestRecord& request) {
        // Works on a copy, so the logged record keeps its port entry.
        auto headers = request.headers;
        headers.erase("remote_port");
        return headers;
    };
    EXPECT_EQ(sent(log[1]), sent(log[0]));
    EXPECT_EQ(log[1].body, log[0].body);
}

TEST_F(SseClientTest, BytesThatAreNotUtf8FailTheReadAndRetry) {
    auto attempts = std::make_shared<std::atomic<int>>(0);
    server.on("POST", "/ai", [attempts](const HttpRequestRecord&) {
        // The byte FF occurs nowhere in valid UTF-8. It must fail the read and not turn into the
        // replacement character U+FFFD.
        return ++*attempts == 1 ? chunked({"data: a\n\n", "data: \xFF\n\n"})
                                : chunked({"data: b\n\n"});
    });
    auto heard = ask(client, QStringLiteral("q"));
    ASSERT_TRUE(spinUntil([&] { return heard->ended == 1; }));
    EXPECT_FALSE(heard->events.contains(QStringLiteral(" \uFFFD")));
    EXPECT_EQ(clock->pendingCount(), 1);
    stepToRetry();
    ASSERT_TRUE(spinUntil([&] { return heard->ended == 2; }));
    // Looks at the last event alone, so the test does not depend on whether " a" was delivered
    // before the bad bytes.
    EXPECT_EQ(heard->events.last(), QStringLiteral(" b"));
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(SseClientTest, ARefusedPortIsTriedEveryFiveSecondsUntilAServerListensThere) {
    int port = 0;
    {
        // Started just to learn a port number; leaving the block stops it, so connections to that
        // port are refused.
        TestHttpServer gone;
        port = gone.port();
    }
    // Made before the client, to go after it: a server waits out the client's open
    // connection when it stops.
    std::optional<TestHttpServer> listening;
    // The fixture's client is bound to the fixture's server, so this test needs one of its own.
    SseClient refused(QStringLiteral("http://127.0.0.1:%1").arg(port));
    auto heard = ask(refused, QStringLiteral("q"));
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(spinUntil([&] { return heard->ended == attempt; })) << attempt;
        EXPECT_EQ(clock->pendingCount(), 1) << attempt;
        EXPECT_TRUE(heard->events.isEmpty());
        stepToRetry();
    }
    // The third stepToRetry has already sent the fourth attempt. It has to fail before the server
    // starts, so that the fifth is the first to find it listening and the request count of 1
    // holds.
    ASSERT_TRUE(spinUntil([&] { return heard->ended == 4; }));

    listening.emplace(port);
    listening->on("POST", "/ai", chunked({"data: 终于\n\n"}));
    stepToRetry();
    ASSERT_TRUE(spinUntil([&] { return heard->ended == 5; }));
    EXPECT_EQ(heard->events, QStringList{" 终于"});
    EXPECT_EQ(listening->requests().size(), 1u);
    EXPECT_EQ(clock->pendingCount(), 0);
}

TEST_F(SseClientTest, AStatusIsNoFailureItsBodyIsReadAsEventsAndNothingFollows) {
    struct Case {
        const char* name;
        HttpReply reply;
        QStringList events;
    };
    // The JSON body of the 500 contains no data line and no empty line, so it gives no events, yet
    // the stream still ends normally. The 503 and 404 bodies are event text and are read like that
    // of a 200.
    const std::vector<Case> cases = {
        {"a JSON 500", HttpReply::json(R"({"success":false,"message":"boom"})", 500), {}},
        {"events in a 503", HttpReply::json("data: busy\n\n", 503), {" busy"}},
        {"events in a 404", HttpReply::json("data: none\n\n", 404), {" none"}},
        {"a normal end", chunked({"data: ok\n\n"}), {" ok"}},
    };
    for (const Case& c : cases) {
        server.clearLog();
        server.on("POST", "/ai", c.reply);
        auto heard = ask(client, QStringLiteral("q"));
        ASSERT_TRUE(spinUntil([&] { return heard->ended == 1; })) << c.name;
        EXPECT_EQ(heard->events, c.events) << c.name;
        EXPECT_EQ(clock->pendingCount(), 0) << c.name;
        // Covers three retry delays of 5 s, so a retry set for any of them would have come due.
        clock->advance(seconds(15));
        EXPECT_EQ(heard->ended, 1) << c.name;
        EXPECT_EQ(server.requests().size(), 1u) << c.name;
    }
}

TEST_F(SseClientTest, TheQuestionFollowsNoRedirectToAnotherOrigin) {
    TestHttpServer elsewhere;
    elsewhere.on("POST", "/ai", chunked({"data: caught\n\n"}));
    // Both statuses ask the client to repeat the request with its method and body unchanged, so
    // following one would carry the question along.
    for (const int status : {307, 308}) {
        HttpReply redirect = HttpReply::json("");
        redirect.status = status;
        // The other server differs from the first in its port, which is enough to make it a
        // different origin.
        redirect.headers.emplace("Location", elsewhere.baseUrl() + "/ai");
        server.on("POST", "/ai", redirect);
        auto heard = ask(client, QStringLiteral("private question"));
        ASSERT_TRUE(spinUntil([&] { return heard->ended >= 1; })) << status;
        EXPECT_TRUE(heard->events.isEmpty()) << status;
        // An empty log shows that no request went there at all, which the missing event alone
        // would not prove.
        EXPECT_TRUE(elsewhere.requests().empty()) << status;
    }
}

}  // namespace
