// The service API's HTTP client against the local HTTP server: addresses, the token header
// and its origin rule, redirects, the refusal of http:// off this machine, bodies byte for byte,
// the reply rules, failed connections, the connect timeout, HEAD and downloads.

#include "core/http/http_client.h"

#include "event_loop.h"
#include "full_backlog_listener.h"
#include "manual_timer_source.h"
#include "qt_printers.h"
#include "scripted_ui_feedback.h"
#include "task_runner.h"
#include "testing/files.h"
#include "testing/private_home.h"
#include "testing/test_http_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testing_support::HttpReply;
using testing_support::HttpRequestRecord;
using testing_support::TestHttpServer;

QString base(const TestHttpServer& server) {
    return QString::fromStdString(server.baseUrl());
}

// The error a task fails with, or the empty text when it succeeds.
template <class T>
QString failureOf(QCoro::Task<T> task) {
    // Only HttpError counts as an orderly failure. Another exception passes through to the test
    // and fails it, and the result of a successful task is dropped.
    try {
        runTask(std::move(task));
    } catch (const HttpError& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// A request left running while the test goes on.
struct Pending {
    // Set as the last step, after any error text, so a test that sees it true can rely on the
    // error being final.
    bool done = false;
    QString error;
};

template <class T>
QCoro::Task<> follow(QCoro::Task<T> task, std::shared_ptr<Pending> pending) {
    // The task and the shared state are parameters by value and so live in the coroutine's frame.
    // They stay valid while the request runs, even after start has returned or the test has let go
    // of its pointer.
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        pending->error = QString::fromUtf8(error.what());
    }
    pending->done = true;
}

template <class T>
std::shared_ptr<Pending> start(QCoro::Task<T> task) {
    auto pending = std::make_shared<Pending>();
    // The returned task is dropped on purpose: a QCoro task starts at once and runs to its end
    // without anyone awaiting it. Progress is seen through the shared state instead.
    follow(std::move(task), pending);
    return pending;
}

QString rootPath() {
    return QString::fromStdString(testing_support::testRoot().string());
}

QByteArray readFile(const QString& path) {
    return QByteArray::fromStdString(testing_support::readFile(path.toStdString()));
}

// Progress reports of a download: (received, total).
using Reports = QList<std::pair<qint64, qint64>>;

DownloadProgress recorder(Reports& reports) {
    // Holds a reference, so the list has to outlive the download that reports into it.
    return [&reports](qint64 received, qint64 total) { reports.append({received, total}); };
}

class HttpClientTest : public ::testing::Test {
protected:
    // A new recorder for each test, so a toast from an earlier one is not counted.
    void SetUp() override { feedback = ScriptedUiFeedback::install(); }

    HttpClient client() {
        // The client gets a function, not a text: it looks at the fixture's token when called, so
        // a test can sign in or out between two requests of the same client. The function refers
        // to the fixture, which must outlive the client.
        return HttpClient(base(server), [this] { return token; });
    }

    TestHttpServer server;
    // Empty optional means signed out; an empty text is tested as a separate case and treated the
    // same way.
    std::optional<QString> token;
    std::shared_ptr<ScriptedUiFeedback> feedback;
};

TEST(RequestAddress, PathsJoinTheBaseAddressAsPaths) {
    struct Case {
        QString base;
        QString path;
        QueryParameters query;
        QByteArray expected;
    };
    const QList<Case> cases = {
        {"http://127.0.0.1:8080", "/user", {}, "http://127.0.0.1:8080/user"},
        {"http://127.0.0.1:8080/", "/user", {}, "http://127.0.0.1:8080/user"},
        {"http://127.0.0.1:8080/", "//user", {}, "http://127.0.0.1:8080/user"},
        {"http://127.0.0.1:8080", "user", {}, "http://127.0.0.1:8080/user"},
        {"https://svc.example/api/", "/versions/0", {}, "https://svc.example/api/versions/0"},
        {"https://svc.example",
         "/command/delete//abc",
         {},
         "https://svc.example/command/delete/abc"},
        {"http://127.0.0.1:1", "https://other.example/a//b", {}, "https://other.example/a//b"},
        {"http://127.0.0.1:1", "http:/odd", {}, "http:/odd"},
        {"http://h",
         "/user/email-code",
         {{"email", "a+b@example.com"}},
         "http://h/user/email-code?email=a%2Bb%40example.com"},
        {"http://h",
         "/command/page",
         {{"current", "1"}, {"keyword", "中 文&x=1"}},
         "http://h/command/page?current=1&keyword=%E4%B8%AD%20%E6%96%87%26x%3D1"},
        {"http://h", "/x?y=1", {{"k", "v"}}, "http://h/x?y=1&k=v"},
    };
    for (const Case& c : cases) {
        // Compared in encoded form, since a decoded address would hide whether %2B or %20 was
        // really written.
        EXPECT_EQ(requestAddress(c.base, c.path, c.query).toEncoded(), c.expected)
            << c.base.toStdString() << " + " << c.path.toStdString();
    }
}

TEST(RequestAddress, OriginsCompareSchemeHostAndPort) {
    struct Case {
        QString first;
        QString second;
        bool same;
    };
    // A port left out counts as the scheme's default, 80 for http and 443 for https, and the case
    // of the host does not matter. Path and query play no part. A subdomain is a different origin.
    const QList<Case> cases = {
        {"http://127.0.0.1:8080/a", "http://127.0.0.1:8080/b?c", true},
        {"http://127.0.0.1/a", "http://127.0.0.1:80/b", true},
        {"https://svc.example/a", "https://SVC.example:443/b", true},
        {"http://127.0.0.1:8080/a", "http://127.0.0.1:8081/a", false},
        {"http://svc.example/a", "https://svc.example/a", false},
        {"http://svc.example/a", "http://cdn.svc.example/a", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSameOrigin(QUrl(c.first), QUrl(c.second)), c.same)
            << c.first.toStdString() << " vs " << c.second.toStdString();
    }
}

TEST_F(HttpClientTest, TokenTravelsOnlyWhileSignedInAndOnlyToTheBaseOrigin) {
    TestHttpServer elsewhere;
    server.on("GET", "/user", HttpReply::json(R"({"success":true})"));
    elsewhere.on("GET", "/notice.html", HttpReply::json(R"({"success":true})"));
    HttpClient http = client();

    // Four requests in four states, signed out, tok-1, empty token and tok-2, appear in the log in
    // this order. One client serves them all, so a token remembered from an earlier request would
    // show up in the later ones.
    runTask(http.get("/user"));
    token = QStringLiteral("tok-1");
    runTask(http.get("/user"));
    token = QStringLiteral("");
    runTask(http.get("/user"));
    token = QStringLiteral("tok-2");
    runTask(http.get("/user"));
    runTask(http.get(base(elsewhere) + "/notice.html"));

    const auto log = server.requests("GET", "/user");
    ASSERT_EQ(log.size(), 4u);
    EXPECT_FALSE(log[0].hasHeader("ktoken"));
    // Counted, because a header sent twice would still pass a check of its value.
    EXPECT_EQ(log[1].headers.count("ktoken"), 1u);
    EXPECT_EQ(log[1].header("ktoken"), "tok-1");
    // With an empty token the header is left out altogether, not sent with an empty value.
    EXPECT_FALSE(log[2].hasHeader("ktoken"));
    EXPECT_EQ(log[3].header("ktoken"), "tok-2");
    const auto other = elsewhere.requests();
    ASSERT_EQ(other.size(), 1u);
    EXPECT_FALSE(other[0].hasHeader("ktoken"));
}

TEST_F(HttpClientTest, TokenDoesNotFollowARedirectToAnotherOrigin) {
    TestHttpServer elsewhere;
    elsewhere.on("GET", "/landing", HttpReply::json(R"({"success":true})"));
    HttpReply redirect;
    redirect.status = 302;
    redirect.headers.emplace("Location", elsewhere.baseUrl() + "/landing");
    server.on("GET", "/moved", redirect);
    token = QStringLiteral("tok-1");
    HttpClient http = client();

    // The redirect is not followed at all. Following it without the token would also keep the
    // secret, but the target would then receive a request.
    EXPECT_NE(failureOf(http.get("/moved")), "");
    EXPECT_TRUE(elsewhere.requests().empty());

    // Repeated signed out: the refusal depends on the origin, not on whether there is a token to
    // protect.
    token.reset();
    EXPECT_NE(failureOf(http.get("/moved")), "");
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(HttpClientTest, NoRequestFollowsARedirectToAnotherOriginWithItsBody) {
    TestHttpServer elsewhere;
    TestHttpServer::Handler caught = [](const HttpRequestRecord&) {
        return HttpReply::json(R"({"success":true})");
    };
    // Both methods are caught, since a client that follows a redirect may keep the POST or turn it
    // into a GET; either would have to show up here.
    for (const char* method : {"GET", "POST"}) {
        elsewhere.on(method, "/caught", caught);
    }
    server.on("GET", "/same", HttpReply::json(R"({"success":true,"same":1})"));
    HttpClient http = client();
    const FormFields login = {{"username", "a@example.com"}, {"password", "secret-pw"}};
    struct Case {
        const char* what;
        int status;
        std::function<QString()> send;
    };
    // By HTTP's rules 307 and 308 make a client repeat the method with its body, which would hand
    // the password in the form or the JSON to the other server. The 302 row shows that a plain GET
    // is held to the same rule.
    const QList<Case> cases = {
        {"login form, 307", 307, [&] { return failureOf(http.postForm("/redirect", login)); }},
        {"login form, 308", 308, [&] { return failureOf(http.postForm("/redirect", login)); }},
        {"registration JSON, 307", 307,
         [&] {
             return failureOf(
                 http.postJson("/redirect", OrderedJson::parse(R"({"password":"secret-pw"})")));
         }},
        {"GET, 302", 302, [&] { return failureOf(http.get("/redirect")); }},
    };
    for (const Case& c : cases) {
        HttpReply redirect;
        redirect.status = c.status;
        redirect.headers.emplace("Location", elsewhere.baseUrl() + "/caught");
        // The route answers both methods with the redirect of this case, so each kind of request
        // in the table meets it.
        for (const char* method : {"GET", "POST"}) {
            server.on(method, "/redirect", redirect);
        }
        EXPECT_NE(c.send(), "") << c.what;
        EXPECT_TRUE(elsewhere.requests().empty()) << c.what;
    }
    // A redirect within the service's own origin is still followed.
    HttpReply inside;
    inside.status = 307;
    inside.headers.emplace("Location", server.baseUrl() + "/same");
    server.on("GET", "/inside", inside);
    EXPECT_EQ(runTask(http.get("/inside")), OrderedJson::parse(R"({"success":true,"same":1})"));
}

// An address of this machine that is not a loopback address, and a listener on it.
QHostAddress outsideAddress() {
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
            return address;
        }
    }
    // A null address tells the caller that there is no such interface; the test below stops on it.
    return {};
}

// Looks for the client's own wording, which tells a refusal by rule from a connection that merely
// failed. A change of that message has to be made here too.
bool refusedAsCleartext(const QString& failure) {
    return failure.contains("refused, the service address uses http://");
}

TEST_F(HttpClientTest, AnHttpServiceAddressOffThisMachineIsRefusedBeforeAnythingIsSent) {
    const QHostAddress outside = outsideAddress();
    ASSERT_FALSE(outside.isNull()) << "this machine has no address but loopback";
    // Whatever reaches it is cut at once, so that a request let through fails quickly.
    QTcpServer listener;
    // No port is given, so the system picks a free one; the client's address is built from
    // serverPort below.
    ASSERT_TRUE(listener.listen(outside));
    int connections = 0;
    QObject::connect(&listener, &QTcpServer::newConnection, &listener, [&] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = listener.nextPendingConnection()) {
            ++connections;
            socket->abort();
            socket->deleteLater();
        }
    });
    token = QStringLiteral("tok-1");
    HttpClient http(
        QStringLiteral("http://%1:%2").arg(outside.toString()).arg(listener.serverPort()),
        [this] { return token; });
    const FormFields login = {{"username", "a@example.com"}, {"password", "secret-pw"}};
    // Each way of sending is tried, with a token set and with a password in the form, because the
    // rule has to hold for all of them and not just for requests that carry a secret.
    EXPECT_TRUE(refusedAsCleartext(failureOf(http.get("/user"))));
    EXPECT_TRUE(refusedAsCleartext(failureOf(http.postForm("/user/login", login))));
    EXPECT_TRUE(refusedAsCleartext(failureOf(http.postJson("/user/register", std::nullopt))));
    EXPECT_TRUE(refusedAsCleartext(failureOf(http.head("/static/qrcode.png"))));
    // Counts what arrived at a real listener, so a request sent first and refused afterwards would
    // be noticed.
    EXPECT_EQ(connections, 0) << "a request reached the network";
    // Said once, not at every request.
    EXPECT_EQ(feedback->summary(),
              QStringList{QStringLiteral("toast:操作失败:服务地址 http://%1:%2 未加密，已拒绝连接："
                                         "请使用 https:// 地址（http:// 只用于本机地址）")
                              .arg(outside.toString())
                              .arg(listener.serverPort())});

    struct Case {
        QString base;
        bool refused;
    };
    const QString port = QString::number(server.port());
    // The rule judges the host: all of 127.x.x.x, localhost in any case and ::1 are this machine.
    // The name 127.0.0.1.example.invalid only begins like a loopback address and could lead
    // anywhere, so it is refused.
    const QList<Case> cases = {
        {"http://127.0.0.1:" + port, false},  {"http://127.0.0.2:" + port, false},
        {"http://localhost:" + port, false},  {"http://LocalHost:" + port, false},
        {"http://[::1]:" + port, false},      {"http://192.0.2.77:" + port, true},
        {"http://svc.example.invalid", true}, {"http://127.0.0.1.example.invalid", true},
    };
    server.on("GET", "/user", HttpReply::json(R"({"success":true})"));
    for (const Case& c : cases) {
        HttpClient other(c.base, {});
        const QString failure = failureOf(other.get("/user"));
        // Just the reason is compared. An allowed address may still fail to connect, for instance
        // when the server does not listen on ::1, and that is no refusal.
        EXPECT_EQ(refusedAsCleartext(failure), c.refused)
            << c.base.toStdString() << ": " << failure.toStdString();
    }
}

TEST_F(HttpClientTest, RequestLinesAndBodiesAreSentAsWritten) {
    server.on("GET", "/user/email-code", HttpReply::json(R"({"success":true})"));
    server.on("POST", "/user/register/pro", HttpReply::json(R"({"success":true})"));
    // Both spellings get a route, so if the client decoded %2F to a slash, the request would still
    // be answered and the log below would show the wrong target.
    server.on("POST", "/command/delete/a%2Fb", HttpReply::json(R"({"success":true})"));
    server.on("POST", "/command/delete/a/b", HttpReply::json(R"({"success":true})"));
    HttpClient http = client();

    runTask(http.get("/user/email-code", {{"email", "a+b@example.com"}}));
    // Keeps its keys in the order they are added here, and the body below is compared as text, so
    // sorted keys would fail.
    OrderedJson body;
    body["name"] = "li";
    body["pwd"] = "p w";
    body["email"] = "li@example.com";
    body["emailCode"] = "1234";
    runTask(http.postJson("/user/register/pro", body));
    // No JSON at all: the POST still goes out, with an empty body and a length of 0. The doubled
    // slash at the front is reduced to one while %2F stays encoded.
    runTask(http.postJson("//command/delete/a%2Fb", std::nullopt));

    const auto log = server.requests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].method + " " + log[0].target,
              "GET /user/email-code?email=a%2Bb%40example.com");
    EXPECT_EQ(log[0].body, "");
    EXPECT_FALSE(log[0].hasHeader("content-type"));
    EXPECT_EQ(log[1].method + " " + log[1].target, "POST /user/register/pro");
    EXPECT_EQ(log[1].header("content-type"), "application/json");
    EXPECT_EQ(log[1].body,
              R"({"name":"li","pwd":"p w","email":"li@example.com","emailCode":"1234"})");
    EXPECT_EQ(log[2].method + " " + log[2].target, "POST /command/delete/a%2Fb");
    EXPECT_EQ(log[2].header("content-length"), "0");
    EXPECT_EQ(log[2].body, "");
}

TEST_F(HttpClientTest, FormIsMultipartWithOneTextPartPerField) {
    server.on("POST", "/user/login", HttpReply::json(R"({"success":true})"));
    HttpClient http = client();
    runTask(http.postForm("/user/login", {{"name", "li"}, {"pwd", "密码 1"}, {"empty", ""}}));

    const auto log = server.requests("POST", "/user/login");
    ASSERT_EQ(log.size(), 1u);
    const std::string contentType = log[0].header("content-type");
    const std::string prefix = "multipart/form-data; boundary=";
    // rfind with position 0 tests whether the text starts with the prefix. The boundary after it
    // differs between requests and so has to be read from the header.
    ASSERT_EQ(contentType.rfind(prefix, 0), 0u) << contentType;
    std::string boundary = contentType.substr(prefix.size());
    // The boundary may be written in quotes, which belong to the header and not to the lines in
    // the body.
    if (boundary.size() >= 2 && boundary.front() == '"') {
        boundary = boundary.substr(1, boundary.size() - 2);
    }
    // The server parses the form; the parts and the length together pin the bytes down.
    const std::string expected = "--" + boundary +
                                 "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\n"
                                 "li\r\n--" +
                                 boundary +
                                 "\r\nContent-Disposition: form-data; name=\"pwd\"\r\n\r\n"
                                 "\xE5\xAF\x86\xE7\xA0\x81 1\r\n--" +
                                 boundary +
                                 "\r\nContent-Disposition: form-data; name=\"empty\"\r\n\r\n"
                                 "\r\n--" +
                                 boundary + "--\r\n";
    // The field pwd counts in UTF-8 bytes, not characters: two Chinese characters of three bytes
    // each, a blank and a digit make 8.
    EXPECT_EQ(log[0].header("content-length"), std::to_string(expected.size()));
    ASSERT_EQ(log[0].formParts.size(), 3u);
    struct Part {
        std::string name;
        std::string content;
    };
    // Listed by name, the order in which the test server returns the parts, not the order in which
    // they were sent.
    const std::vector<Part> parts = {
        {"empty", ""}, {"name", "li"}, {"pwd", "\xE5\xAF\x86\xE7\xA0\x81 1"}};
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(log[0].formParts[i].name, parts[i].name);
        EXPECT_EQ(log[0].formParts[i].content, parts[i].content) << parts[i].name;
        EXPECT_EQ(log[0].formParts[i].filename, "") << parts[i].name;
        // No file name and no type: the fields go out as plain text parts, not as uploads.
        EXPECT_EQ(log[0].formParts[i].contentType, "") << parts[i].name;
    }
}

TEST_F(HttpClientTest, RepliesAreJudgedByStatusBodyAndTheTextCode401) {
    struct Case {
        const char* what;
        HttpReply reply;
        bool fails;
        bool signInToast;
    };
    // Neither the type nor the content is JSON, so a good status alone does not make a reply
    // usable.
    HttpReply plain = HttpReply::json("not json");
    plain.contentType = "text/plain";
    // The status is judged first: a 401, 404 or 500 fails without a toast, even with the text code
    // "401" in the body. With a good status the body must be JSON. Only then does an object whose
    // code is the text "401" fail and show the sign-in toast. The number 401 is an ordinary reply,
    // and so is success false, which is left to the caller.
    const QList<Case> cases = {
        {"envelope", HttpReply::json(R"({"success":false,"message":"no","code":"500"})"), false,
         false},
        {"text 401", HttpReply::json(R"({"success":false,"code":"401","message":"x"})"), true,
         true},
        {"number 401", HttpReply::json(R"({"success":false,"code":401})"), false, false},
        {"list body", HttpReply::json(R"(["401"])"), false, false},
        {"status 500", HttpReply::json(R"({"success":true})", 500), true, false},
        {"status 401 with text 401", HttpReply::json(R"({"code":"401"})", 401), true, false},
        {"status 404", HttpReply::json(R"({"success":true})", 404), true, false},
        {"no JSON", plain, true, false},
        {"empty body", HttpReply::json(""), true, false},
    };
    HttpClient http = client();
    for (const Case& c : cases) {
        // A fresh recorder per case, so the summary holds the toasts of this reply alone.
        feedback = ScriptedUiFeedback::install();
        server.on("GET", "/case", c.reply);
        const QString failure = failureOf(http.get("/case"));
        EXPECT_EQ(!failure.isEmpty(), c.fails) << c.what << ": " << failure.toStdString();
        const QStringList expectedFeedback =
            c.signInToast ? QStringList{"toast:操作失败:未登录，请先进行登录"} : QStringList{};
        EXPECT_EQ(feedback->summary(), expectedFeedback) << c.what;
        // The list is checked first because first() needs an element; a missing toast has already
        // been recorded as a failure above.
        if (c.signInToast && !feedback->recorded().isEmpty()) {
            EXPECT_EQ(feedback->recorded().first().toastKind, ToastKind::Error);
        }
    }
    server.on("GET", "/case", HttpReply::json(R"({"success":false,"code":401,"data":[1]})"));
    // The reply with the number 401 comes back whole, with its data, and not merely without an
    // error.
    EXPECT_EQ(runTask(http.get("/case")),
              OrderedJson::parse(R"({"success":false,"code":401,"data":[1]})"));
}

TEST_F(HttpClientTest, RefusedConnectionFails) {
    QTcpServer probe;
    // The probe obtains a free port and gives it up again, which leaves an address where a
    // connection is refused at once instead of timing out.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    HttpClient http(QStringLiteral("http://127.0.0.1:%1").arg(port), {});
    EXPECT_NE(failureOf(http.get("/user")), "");
}

TEST_F(HttpClientTest, ConnectPhaseIsBoundedWhileAConnectedReplyMayTakeForever) {
    // Connecting to it neither succeeds nor fails, so an end of that request can come only from
    // the client's own limit.
    FullBacklogListener unreachable;
    HttpReply silence;
    silence.neverAnswer = true;
    server.on("GET", "/silent", silence);
    HttpClient http = client();
    HttpClient stuck(QStringLiteral("http://127.0.0.1:%1").arg(unreachable.port()), {});

    // Started before the stuck request, so when that one gives up after its 5 seconds, this one
    // has been waiting at least as long. Both run on the same event loop while the test spins it.
    auto silent = start(http.get("/silent"));
    auto connecting = start(stuck.get("/user"));
    // Real time passes here. The wait is far longer than the 5 seconds, so a slow machine does not
    // fail the test.
    ASSERT_TRUE(spinUntil([&] { return connecting->done; }, 30000));
    EXPECT_TRUE(connecting->error.contains("no connection within 5 seconds"))
        << connecting->error.toStdString();
    // The silent service received the request long ago and still has not answered.
    EXPECT_EQ(server.requests("GET", "/silent").size(), 1u);
    // The limit covers connecting alone. A reply that may take long must not be cut off by the
    // same timer.
    EXPECT_FALSE(silent->done);

    // Ends the waiting request with an error, so that no coroutine is still running when the
    // client and the server go away.
    http.abortAll();
    ASSERT_TRUE(spinUntil([&] { return silent->done; }));
    EXPECT_NE(silent->error, "");
}

TEST_F(HttpClientTest, HeadSendsNoBodyAndFailsOnAnErrorStatus) {
    // The route is registered for GET, and the test server answers HEAD from it too; the log shows
    // which method was really sent.
    server.on("GET", "/setup.exe", HttpReply::json("0123456789"));
    HttpClient http = client();
    EXPECT_EQ(failureOf(http.head(base(server) + "/setup.exe")), "");
    // No route exists for this address, so the server's error status is what makes the request
    // fail.
    EXPECT_NE(failureOf(http.head(base(server) + "/missing.exe")), "");
    const auto log = server.requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method + " " + log[0].target, "HEAD /setup.exe");
}

TEST_F(HttpClientTest, DownloadReplacesTheFileOnlyWhenTheWholeReplyArrived) {
    // 300 KiB, large enough to need more than one read on the way and so to give the progress
    // reports something to count.
    const QByteArray installer(300 * 1024, 'i');
    HttpReply file;
    file.contentType = "application/octet-stream";
    file.body = installer.toStdString();
    server.on("GET", "/setup.exe", file);
    server.on("GET", "/broken.exe", HttpReply::json("error page", 500));
    const QString folder = rootPath() + "/downloads";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/setup.exe";
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older installer");
    old.close();
    HttpClient http = client();

    // The failed reply has a body as well. That text must not end up in the file, and the older
    // installer must survive.
    EXPECT_NE(failureOf(http.download(base(server) + "/broken.exe", target)), "");
    EXPECT_EQ(readFile(target), "an older installer");
    // The folder lists just the old file, so no partly written one is left beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"setup.exe"});

    Reports reports;
    EXPECT_EQ(failureOf(http.download(base(server) + "/setup.exe", target, recorder(reports))), "");
    EXPECT_EQ(readFile(target), installer);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"setup.exe"});
    ASSERT_FALSE(reports.isEmpty());
    // Every report names the announced length as its total, and the received count never goes
    // back. The first report may be 0.
    for (qsizetype i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].second, installer.size());
        EXPECT_GE(reports[i].first, i == 0 ? 0 : reports[i - 1].first);
    }
    // The last report has to reach the full size, or a progress display would stop short of its
    // end.
    EXPECT_EQ(reports.last().first, installer.size());
}

// A download over its limit, whether its length is announced or only seen as it arrives,
// fails and leaves neither a part of it nor a change to the file it would replace.
TEST_F(HttpClientTest, ADownloadLongerThanItsLimitKeepsNothing) {
    constexpr qint64 limit = 64 * 1024;
    HttpReply announced;
    announced.contentType = "application/octet-stream";
    // One byte over the limit, 65537 against 65536, and the length is known from the header before
    // any content arrives.
    announced.body = std::string(limit + 1, 'a');
    HttpReply unannounced;
    // Sent in chunks without a length: 32768 + 32768 is exactly the limit, and the single last
    // byte goes over it. The excess can be noticed only while counting.
    unannounced.chunks = {std::string(limit / 2, 'u'), std::string(limit / 2, 'u'), "u"};
    HttpReply exact;
    exact.contentType = "application/octet-stream";
    // Exactly the limit, which is still allowed; this pins the comparison to more than, not to at
    // least.
    exact.body = std::string(limit, 'e');
    server.on("GET", "/announced", announced);
    server.on("GET", "/unannounced", unannounced);
    server.on("GET", "/exact", exact);
    const QString folder = rootPath() + "/capped";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/setup.bin";
    HttpClient http = client();
    for (const char* path : {"/announced", "/unannounced"}) {
        SCOPED_TRACE(path);
        QFile old(target);
        // Written anew in each pass, so the second case does not depend on what the first one
        // left.
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("an older installer");
        old.close();
        const QString failure = failureOf(http.download(base(server) + path, target, {}, limit));
        EXPECT_TRUE(failure.contains("longer than 65536 bytes")) << failure.toStdString();
        EXPECT_EQ(readFile(target), "an older installer");
        // Hidden files are listed too, so a temporary file with a leading dot would be found.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"setup.bin"});
    }
    EXPECT_EQ(failureOf(http.download(base(server) + "/exact", target, {}, limit)), "");
    EXPECT_EQ(readFile(target).size(), limit);
}

TEST_F(HttpClientTest, DownloadWithoutALengthReportsAnUnknownTotal) {
    HttpReply stream;
    // Sent as an event stream, with a pause between the events and no length. Each event arrives
    // as data:, the text and two line breaks, so the whole body is 13 + 14 + 13 = 40 bytes.
    stream.events = {"first", "second", "third"};
    stream.eventInterval = std::chrono::milliseconds(50);
    server.on("GET", "/stream.bin", stream);
    const QByteArray expected = "data: first\n\ndata: second\n\ndata: third\n\n";
    const QString target = rootPath() + "/stream.bin";
    HttpClient http = client();

    Reports reports;
    EXPECT_EQ(failureOf(http.download(base(server) + "/stream.bin", target, recorder(reports))),
              "");
    EXPECT_EQ(readFile(target), expected);
    ASSERT_FALSE(reports.isEmpty());
    for (qsizetype i = 0; i < reports.size(); ++i) {
        const bool last = i == reports.size() - 1;
        // While the length is unknown the total says so; a last report may close the count.
        EXPECT_TRUE(reports[i].second == -1 || (last && reports[i].second == expected.size()))
            << reports[i].first << "/" << reports[i].second;
        EXPECT_LE(reports[i].first, expected.size());
        EXPECT_GE(reports[i].first, i == 0 ? 0 : reports[i - 1].first);
    }
    EXPECT_EQ(reports.last().first, expected.size());
}

// The server takes the request and then sends nothing (until it stops): on the test clock the
// download holds for 30 seconds without a byte, then fails and leaves no file.
TEST_F(HttpClientTest, ADownloadThatStopsSendingFailsAfterThirtySecondsOfNothing) {
    const auto clock = std::make_shared<ManualTimerSource>();
    // Installed before the client exists and the download starts, so that the timer for the
    // silence runs on the test clock and 30 seconds pass without waiting.
    TimerSource::install(clock);
    HttpReply stalling;
    stalling.neverAnswer = true;
    server.on("GET", "/stalled.run", stalling);
    const QString target = rootPath() + "/stalled.run";
    HttpClient http = client();

    auto download = start(http.download(base(server) + "/stalled.run", target));
    // The clock must not move before the server has the request; otherwise time spent on
    // connecting would be mixed up with time spent on waiting for bytes.
    ASSERT_TRUE(spinUntil([&] { return !server.requests("GET", "/stalled.run").empty(); }));
    QCoreApplication::processEvents();
    clock->advance(std::chrono::seconds(29));
    // Gives a timer that fired too early the chance to end the download before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(download->done) << "the request began 29 seconds ago";
    // Completes 29 + 1 = 30 seconds, the moment at which the download has to give up.
    clock->advance(std::chrono::seconds(1));
    ASSERT_TRUE(spinUntil([&] { return download->done; }));
    EXPECT_TRUE(download->error.contains("nothing received for 30 seconds"))
        << download->error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    // The pattern also matches names that continue after stalled.run, and hidden files are
    // included, so a partial file named after the target would be found.
    EXPECT_EQ(QDir(rootPath()).entryList({"stalled.run*"}, QDir::Files | QDir::Hidden),
              QStringList());
    // The timer source is shared by the whole process, so the test clock is taken out again; later
    // tests would otherwise wait on a clock that nobody advances.
    TimerSource::install(nullptr);
}

TEST_F(HttpClientTest, DownloadIntoAFolderThatCannotHoldItFailsBeforeAsking) {
    HttpClient http = client();
    // The parent folders are not created for the caller. The missing folder is noticed before the
    // request goes out, which the empty log below confirms, so nothing is fetched that could not
    // be stored.
    EXPECT_NE(failureOf(http.download(base(server) + "/setup.exe", rootPath() + "/no/such/dir/x")),
              "");
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
