// The local HTTP server that stands in for the service API: scripted replies, the request
// log, and an event stream that Qt's network client receives as it arrives.

#include "testing/test_http_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testing_support::HttpReply;
using testing_support::TestHttpServer;

void waitFor(QNetworkReply* reply) {
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(HttpPeer, ScriptedReplyAndRequestLog) {
    TestHttpServer server;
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
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].query, "x=1");
    EXPECT_EQ(log[0].header("KTOKEN"), "abc");
    EXPECT_EQ(log[0].body, R"({"b":2,"a":1})");
}

TEST(HttpPeer, UnscriptedRouteIsNotFound) {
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
    stream.events = {R"({"n":1})", R"({"n":2})", R"({"n":3})", "[DONE]"};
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
    received += reply->readAll();
    EXPECT_EQ(received, QByteArray("data: {\"n\":1}\n\ndata: {\"n\":2}\n\ndata: {\"n\":3}\n\n"
                                   "data: [DONE]\n\n"));
    ASSERT_GE(arrivals.size(), 2);
    // The first event came well before the last was sent: the stream is not buffered whole.
    EXPECT_LT(arrivals.first() + 150, arrivals.last());
    reply->deleteLater();
}

TEST(HttpPeer, NeverAnsweringRouteHoldsUntilTheServerStops) {
    auto server = std::make_unique<TestHttpServer>();
    HttpReply silent;
    silent.neverAnswer = true;
    server->on("GET", "/hang", silent);
    QNetworkAccessManager network;
    QNetworkReply* reply =
        network.get(QNetworkRequest(QUrl(QString::fromStdString(server->baseUrl() + "/hang"))));
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(reply->isFinished());
    reply->abort();
    reply->deleteLater();
    server.reset();
}

}  // namespace
