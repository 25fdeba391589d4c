// The local HTTP server that stands in for the service API: scripted replies, the request
// log, an event stream and raw chunks that Qt's network client receives as they arrive, a
// cut connection, and a server on a port of the test's choosing.

#include "testing/test_http_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

using testing_support::HttpReply;
using testing_support::TestHttpServer;

// Runs the event loop, without which the reply makes no progress, until it finishes or ten seconds
// pass. It does not say which happened, so the caller's checks must. Call it before control goes
// back to an event loop: a finished signal sent earlier would be missed and the full time waited.
void waitFor(QNetworkReply* reply) {
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(HttpPeer, ScriptedReplyAndRequestLog) {
    TestHttpServer server;
    // Registered without a query: the route matches on the path alone, while the log keeps "x=1"
    // apart.
    server.on("POST", "/api/echo", HttpReply::json(R"({"success":true,"data":1})"));
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QString::fromStdString(server.baseUrl() + "/api/echo?x=1")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("ktoken", "abc");
    QNetworkReply* reply = network.post(request, QByteArray(R"({"b":2,"a":1})"));
    waitFor(reply);
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(reply->readAll(), QByteArray(R"({"success":true,"data":1})"));
    reply->deleteLater();

    const auto log = server.requests("POST", "/api/echo");
    // The server logs a request before it answers, so the record is there once the reply has
    // arrived.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].query, "x=1");
    // Sent as "ktoken" and asked for in capitals, to show that case does not matter.
    EXPECT_EQ(log[0].header("KTOKEN"), "abc");
    EXPECT_EQ(log[0].body, R"({"b":2,"a":1})");
}

TEST(HttpPeer, UnscriptedRouteIsNotFound) {
    // No route is registered, so the server's own 404 is what comes back.
    TestHttpServer server;
    QNetworkAccessManager network;
    QNetworkReply* reply =
        network.get(QNetworkRequest(QUrl(QString::fromStdString(server.baseUrl() + "/nothing"))));
    waitFor(reply);
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    reply->deleteLater();
}

TEST(HttpPeer, EventStreamArrivesIncrementally) {
    TestHttpServer server;
    HttpReply stream;
    // Only the payloads; the server adds "data: " and the blank line that ends each event.
    stream.events = {R"({"n":1})", R"({"n":2})", R"({"n":3})", "[DONE]"};
    // The events leave at about 100, 200, 300 and 400 ms, so first and last lie some 300 ms apart.
    // The check below asks for more than 150, which leaves room for a slow machine.
    stream.eventInterval = std::chrono::milliseconds(100);
    server.on("POST", "/ai", stream);

    QNetworkAccessManager network;
    QNetworkReply* reply = network.post(
        QNetworkRequest(QUrl(QString::fromStdString(server.baseUrl() + "/ai"))), QByteArray("{}"));
    QElapsedTimer clock;
    clock.start();
    QList<qint64> arrivals;
    QByteArray received;
    QObject::connect(reply, &QNetworkReply::readyRead, [&] {
        received += reply->readAll();
        arrivals.append(clock.elapsed());
    });
    waitFor(reply);
    // Picks up bytes that came in without a further readyRead.
    received += reply->readAll();
    EXPECT_EQ(received, QByteArray("data: {\"n\":1}\n\ndata: {\"n\":2}\n\ndata: {\"n\":3}\n\n"
                                   "data: [DONE]\n\n"));
    // Stops the test here if there are too few reads, since first() and last() need a list that is
    // not empty.
    ASSERT_GE(arrivals.size(), 2);
    // The first event came well before the last was sent: the stream is not buffered whole.
    EXPECT_LT(arrivals.first() + 150, arrivals.last());
    reply->deleteLater();
}

// The bytes of a reply as they arrive, and how it ended.
struct Received {
    QList<QByteArray> reads;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

Received receive(const TestHttpServer& server, const std::string& path) {
    // A manager of its own gives each call a fresh connection, which ends with the function.
    QNetworkAccessManager network;
    QNetworkReply* reply = network.post(
        QNetworkRequest(QUrl(QString::fromStdString(server.baseUrl() + path))), QByteArray("{}"));
    Received received;
    QObject::connect(reply, &QNetworkReply::readyRead,
                     [&] { received.reads.append(reply->readAll()); });
    waitFor(reply);
    // An empty rest is not added, so the number of reads counts only real arrivals.
    if (const QByteArray rest = reply->readAll(); !rest.isEmpty()) {
        received.reads.append(rest);
    }
    received.error = reply->error();
    reply->deleteLater();
    return received;
}

TEST(HttpPeer, RawChunksArriveAsWrittenAndACutEndsTheBodyEarly) {
    TestHttpServer server;
    HttpReply whole;
    // The chunk borders fall in awkward places: one three-byte UTF-8 character is split over the
    // first two chunks, a CR LF pair over the last two, and 0xFF is not valid UTF-8 at all. The
    // text survives only if bytes pass through untouched.
    whole.chunks = {"data: \xE4\xBD", "\xA0\r", "\n\xFF\n"};
    whole.chunkPause = std::chrono::milliseconds(100);
    server.on("POST", "/whole", whole);
    HttpReply cut = whole;
    // Two of the three chunks are written, then the connection closes without the end of the body.
    cut.cutAfterChunks = 2;
    server.on("POST", "/cut", cut);

    const Received all = receive(server, "/whole");
    EXPECT_EQ(all.error, QNetworkReply::NoError);
    EXPECT_EQ(all.reads.join(), QByteArray("data: \xE4\xBD\xA0\r\n\xFF\n"));
    EXPECT_GE(all.reads.size(), 2) << "one read per chunk, give or take the pauses";

    const Received early = receive(server, "/cut");
    // The missing last chunk is how the client can tell a cut from a complete body.
    EXPECT_EQ(early.error, QNetworkReply::RemoteHostClosedError);
    EXPECT_EQ(early.reads.join(), QByteArray("data: \xE4\xBD\xA0\r"));
    ASSERT_EQ(server.requests().size(), 2u);
    // The log keeps the order of arrival, so index 1 is the second request.
    EXPECT_EQ(server.requests()[1].path, "/cut");
}

TEST(HttpPeer, AServerCanListenOnAPortWhereNoneDidBefore) {
    int port = 0;
    {
        // This server only finds a free port; leaving the block stops it and releases the port.
        TestHttpServer first;
        port = first.port();
    }
    // Made before the client, to go after it: a server waits out the client's open
    // connection when it stops.
    std::optional<TestHttpServer> second;
    QNetworkAccessManager network;
    const QUrl address(QStringLiteral("http://127.0.0.1:%1/ai").arg(port));
    QNetworkReply* refused = network.post(QNetworkRequest(address), QByteArray("{}"));
    waitFor(refused);
    // Shows that nothing listens on the port before the second server takes it.
    EXPECT_EQ(refused->error(), QNetworkReply::ConnectionRefusedError);
    refused->deleteLater();

    second.emplace(port);
    EXPECT_EQ(second->port(), port);
    second->on("POST", "/ai", HttpReply::json("{}"));
    // The same client and address as before, so only the new server can explain the different
    // result.
    QNetworkReply* answered = network.post(QNetworkRequest(address), QByteArray("{}"));
    waitFor(answered);
    EXPECT_EQ(answered->error(), QNetworkReply::NoError);
    answered->deleteLater();
}

TEST(HttpPeer, NeverAnsweringRouteHoldsUntilTheServerStops) {
    // Held by pointer, so the test can choose when the server stops.
    auto server = std::make_unique<TestHttpServer>();
    HttpReply silent;
    silent.neverAnswer = true;
    server->on("GET", "/hang", silent);
    QNetworkAccessManager network;
    QNetworkReply* reply =
        network.get(QNetworkRequest(QUrl(QString::fromStdString(server->baseUrl() + "/hang"))));
    QEventLoop loop;
    // The reply never finishes by itself, so half a second without an answer is taken as being
    // held.
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(reply->isFinished());
    // The client lets go of its connection before the server stops, because stopping waits for
    // open connections.
    reply->abort();
    reply->deleteLater();
    // This has to return: the destructor wakes the held request, and the test would hang here if
    // it did not.
    server.reset();
}

}  // namespace
