// Port-forward rules of a host running on its tabs, end to end against the loopback sshd with
// TCP peers of this machine on both ends: local rules carrying many connections at once and
// large streams unchanged, the ends of a connection, refused targets, remote rules, the
// host's open tabs carrying its local and remote rules, whether each rule listens, and reconnects.

#include "console_capture.h"
#include "event_loop.h"
#include "term_world.h"

#include "testing/tcp_peers.h"

#include "core/logic/forward/forward_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "core/term/forward/forward_error.h"
#include "core/term/forward/forward_status.h"
#include "platform/ssh/ssh_client.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUuid>

#include <gtest/gtest.h>

#include <future>

namespace {

using testing_support::Echoed;
using testing_support::EchoServer;
using testing_support::freePort;

// Runs blocking peer work on a thread of its own while the event loop carries the forwards.
template <class Work>
auto offLoop(Work work) {
    // The explicit async policy matters: a deferred task reports "deferred" from wait_for and not
    // "ready", so the poll below would run into its limit without the work ever starting.
    auto future = std::async(std::launch::async, std::move(work));
    // The zero wait only polls, leaving this thread free to turn the event loop. Waiting on the
    // future directly would leave the peer waiting for forwarded bytes that this thread has to
    // move.
    const bool done = spinUntil(
        [&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        180000);
    EXPECT_TRUE(done) << "the peer did not finish";
    // After a timeout this still blocks until the work ends, so the work needs limits of its own.
    // An exception thrown in the work comes out here, on the test's thread.
    return future.get();
}

// Sizes are compared before the digests, so a failure tells lost or extra bytes apart from changed
// ones. The size is the number of bytes the client was asked to send.
void expectEchoed(const Echoed& echoed, uint64_t size) {
    EXPECT_TRUE(echoed.connected);
    EXPECT_FALSE(echoed.cutShort);
    EXPECT_EQ(echoed.sent, size);
    EXPECT_EQ(echoed.received, size);
    EXPECT_EQ(echoed.receivedSha256, echoed.sentSha256);
}

// Tests store their rules first and open a tab afterwards, because a tab takes up the host's rules
// as it connects. Only the dialog's way, startForward, adds one to a tab already open.
class TermForwardRules : public SshdTermWorld {
protected:
    void SetUp() override {
        SshdTermWorld::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before anything is built on the world.
        if (IsSkipped()) {
            return;
        }
        forwards = start<ForwardServiceLogic>([](ForwardServiceLogic&) { return true; });
    }

    void TearDown() override {
        // TearDown also runs after a skip, when there may be no logic to close tabs with.
        if (logic) {
            // keys() gives a list of its own, so closeTerm may take entries out of the map while
            // the loop goes on.
            for (const QString& id : logic->state->leftTabs.keys()) {
                logic->closeTerm(id);
            }
        }
        // The tabs are closed first and the rule service is let go next, both while the world
        // beneath them still stands.
        forwards.reset();
        SshdTermWorld::TearDown();
    }

    // For both types localPort is the port on this machine and remotePort the one on the server;
    // the type decides which of them listens. Ports are text, so a test can also pass a malformed
    // one such as "33a". Each call makes a new id, so two rules with equal ports remain two rules.
    std::shared_ptr<ForwardModel> rule(const QString& hostId, const QString& type,
                                       const QString& localPort, const QString& remotePort,
                                       const QString& name = {}) {
        return std::make_shared<ForwardModel>(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                              name, hostId, type, QStringLiteral("127.0.0.1"),
                                              localPort, QStringLiteral("127.0.0.1"), remotePort);
    }
    // Runs the add to its end before returning, so a tab opened on the next line finds the rule.
    void store(const std::shared_ptr<ForwardModel>& forward) {
        runTask(forwards->addForward(forward));
    }
    // A local rule of the host from a port here to a port seen from the server.
    void storeLocal(const QString& hostId, uint16_t listen, uint16_t target) {
        store(rule(hostId, ForwardModel::kLocalForward, QString::number(listen),
                   QString::number(target)));
    }
    // A remote rule of the host from a port of the server to a port here.
    void storeRemote(const QString& hostId, uint16_t serverPort, uint16_t here) {
        // The ports swap places here: the listening server port is the rule's remotePort, and the
        // port of this machine is its localPort.
        store(rule(hostId, ForwardModel::kRemoteForward, QString::number(here),
                   QString::number(serverPort)));
    }

    // Uses EXPECT because ASSERT cannot leave a function that returns a value. A tab that failed
    // to connect is therefore still returned, with its screen in the failure text.
    std::shared_ptr<TermModel> openConnected(const QString& id) {
        auto tab = open(hosts->getHostById(id));
        EXPECT_EQ(tab->status.get(), TermStatus::Connected) << screen(*tab).toStdString();
        return tab;
    }

    // A remote rule is granted after the connect: try a short echo until one passes.
    static bool eventuallyEchoes(uint16_t port) {
        return offLoop([port] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            // The limit is looked at between tries only, so a try begun just before 60 seconds
            // runs to its own end.
            while (std::chrono::steady_clock::now() < until) {
                const Echoed echoed = testing_support::echo(port, 16, 7);
                // A refused or cut connection simply fails this comparison and leads to another
                // try. Nothing is recorded as a test failure until the caller judges the result.
                if (echoed.received == 16 && echoed.receivedSha256 == echoed.sentSha256) {
                    return true;
                }
                // This sleeps on the worker thread, so the event loop goes on carrying the
                // forwards meanwhile.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            return false;
        });
    }

    // Stays null when the world was skipped.
    std::shared_ptr<ForwardServiceLogic> forwards;
};

// Each client sends data from its own seed, 1 to 20, so bytes handed to the wrong connection show
// as a digest mismatch even though all sizes agree.
TEST_F(TermForwardRules, ALocalRuleCarriesTwentyClientsAtOnceByteExactBothWays) {
    EchoServer target;
    const uint16_t port = freePort();
    passwordHost(QStringLiteral("local"));
    storeLocal(QStringLiteral("local"), port, target.port());
    const auto tab = openConnected(QStringLiteral("local"));

    // The clients are started and collected inside offLoop because client.get() blocks; on the
    // test's thread it would stop the forwards those clients wait for.
    const std::vector<Echoed> results = offLoop([port] {
        std::vector<std::future<Echoed>> clients;
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            // The seed is captured by value, as the loop variable changes while the clients run.
            clients.push_back(std::async(std::launch::async, [port, seed] {
                return testing_support::echo(port, kMebibyte, seed);
            }));
        }
        std::vector<Echoed> echoed;
        for (auto& client : clients) {
            echoed.push_back(client.get());
        }
        return echoed;
    });
    ASSERT_EQ(results.size(), 20u);
    for (const Echoed& echoed : results) {
        expectEchoed(echoed, kMebibyte);
    }
    EXPECT_EQ(target.accepted(), 20);
    // An echo can finish before its closing has travelled through the tunnel, so the ends are
    // waited for, while the accepted count is already final.
    EXPECT_TRUE(spinUntil([&] { return target.ended() == 20; }))
        << "each client's end reached the target";
}

TEST_F(TermForwardRules, AHundredMebibytesPassALocalRuleUnchanged) {
    EchoServer target;
    const uint16_t port = freePort();
    passwordHost(QStringLiteral("big"));
    storeLocal(QStringLiteral("big"), port, target.port());
    const auto tab = openConnected(QStringLiteral("big"));
    expectEchoed(offLoop([port] { return testing_support::echo(port, 100 * kMebibyte, 42); }),
                 100 * kMebibyte);
}

// Both peers are Qt sockets on the event loop itself, so spinUntil drives client, forward and
// target together and no worker thread is needed.
TEST_F(TermForwardRules, ClosingEitherSideOfAForwardedConnectionClosesTheOther) {
    QTcpServer target;
    // Port 0 lets the system choose, and serverPort() then tells the rule where to go.
    ASSERT_TRUE(target.listen(QHostAddress::LocalHost, 0));
    const uint16_t port = freePort();
    passwordHost(QStringLiteral("ends"));
    storeLocal(QStringLiteral("ends"), port, target.serverPort());
    const auto tab = openConnected(QStringLiteral("ends"));

    // The target's side ends first, after its last words.
    QTcpSocket client;
    QByteArray heard;
    // Connected before the connect starts, so no byte can arrive unheard.
    QObject::connect(&client, &QTcpSocket::readyRead, [&] { heard += client.readAll(); });
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(spinUntil([&] { return target.hasPendingConnections(); }));
    // The socket belongs to the server object that accepted it and is deleted along with it.
    QTcpSocket* far = target.nextPendingConnection();
    far->write("last words");
    // disconnectFromHost sends what is still queued before it closes, so "last words" must come
    // through ahead of the end. An abort would drop them.
    far->disconnectFromHost();
    EXPECT_TRUE(spinUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(heard, "last words");

    // Then the client's side.
    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(spinUntil([&] { return target.hasPendingConnections(); }));
    QTcpSocket* secondFar = target.nextPendingConnection();
    QByteArray farHeard;
    // The handler is in place before "bye" is written, and the text is compared only once the far
    // side has closed, when nothing more can arrive.
    QObject::connect(secondFar, &QTcpSocket::readyRead, [&] { farHeard += secondFar->readAll(); });
    second.write("bye");
    second.disconnectFromHost();
    EXPECT_TRUE(spinUntil([&] { return secondFar->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(farHeard, "bye");
}

TEST_F(TermForwardRules, ARefusedTargetClosesOnlyThatClientAndTheListenerGoesOn) {
    // Nothing listens on this port yet, so the server's own connect to it is refused while the
    // rule's listener here works.
    const uint16_t targetPort = freePort();
    const uint16_t port = freePort();
    passwordHost(QStringLiteral("refused"));
    storeLocal(QStringLiteral("refused"), port, targetPort);
    const auto tab = openConnected(QStringLiteral("refused"));

    ConsoleCapture console;
    // The client gets as far as connecting, because the listener accepts before the target is
    // tried; the refusal reaches it as a close.
    EXPECT_TRUE(offLoop([port] { return testing_support::closedByTheOtherSide(port); }));
    EXPECT_TRUE(console.waitFor("Port forward to 127.0.0.1:" + std::to_string(targetPort)));

    // The target now starts on the very port that was refused. The echo passes through the same
    // tab and rule without a restart, which shows that the listener outlived the failed
    // connection.
    EchoServer target(targetPort);
    expectEchoed(offLoop([port] { return testing_support::echo(port, 64 * 1024, 3); }), 64 * 1024);
}

// The sshd runs on this machine too, so a connection "on the server" is simply one to serverPort
// on loopback.
TEST_F(TermForwardRules, ARemoteRuleCarriesConnectionsMadeOnTheServerToThisMachine) {
    EchoServer here;
    const uint16_t serverPort = freePort();
    passwordHost(QStringLiteral("remote"));
    storeRemote(QStringLiteral("remote"), serverPort, here.port());
    const auto tab = openConnected(QStringLiteral("remote"));
    // Waits for the grant first, as the larger echo below is tried once only.
    ASSERT_TRUE(eventuallyEchoes(serverPort));
    expectEchoed(
        offLoop([serverPort] { return testing_support::echo(serverPort, 4 * kMebibyte, 5); }),
        4 * kMebibyte);
}

TEST_F(TermForwardRules, ARemotePortTheServerCannotBindWritesFailedToForwardRemotePort) {
    QTcpServer holder;
    // The holder shares the loopback with the sshd, so the server's bind to this port fails for as
    // long as the holder lives.
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    passwordHost(QStringLiteral("held"));
    storeRemote(QStringLiteral("held"), holder.serverPort(), freePort());
    // The capture starts before the tab opens, because the refusal is written as a result of the
    // connect.
    ConsoleCapture console;
    const auto tab = openConnected(QStringLiteral("held"));
    EXPECT_TRUE(console.waitFor("\nFailed to forward remote port\n")) << console.text();

    // The dialog's way in hears the same refusal.
    try {
        // The local port "1" needs no listener: it would be dialled only for a connection arriving
        // at the server, and the server refuses to listen.
        runTask(tab->startForward(rule(QStringLiteral("held"), ForwardModel::kRemoteForward,
                                       QStringLiteral("1"), QString::number(holder.serverPort()))));
        // Without this line a start that threw nothing would let the test pass.
        ADD_FAILURE() << "the start succeeded";
    } catch (const ForwardError& error) {
        EXPECT_EQ(error.kind(), ForwardError::Kind::Refused);
        EXPECT_EQ(error.message(), QStringLiteral("Failed to forward remote port"));
    }
}

TEST_F(TermForwardRules, TheHostsOpenTabsCarryItsRulesAndBadRulesAreSkipped) {
    ConsoleCapture console;
    passwordHost(QStringLiteral("none"));
    // The returned pointer is dropped, but the tab stays open until TearDown closes it.
    openConnected(QStringLiteral("none"));
    EXPECT_NE(console.text().find("\n0\n"), std::string::npos) << console.text();

    passwordHost(QStringLiteral("bad"));
    // "33a" begins with digits, so a lenient parse would accept it as 33. The whole text has to be
    // a port.
    store(rule(QStringLiteral("bad"), ForwardModel::kLocalForward, QStringLiteral("33a"),
               QStringLiteral("22"), QStringLiteral("db")));
    openConnected(QStringLiteral("bad"));
    // The line before the message reads 1, against 0 for the host without rules, so the bad rule
    // still counts among the host's rules. It does not keep the tab from connecting either.
    EXPECT_TRUE(
        console.waitFor("\n1\nPort forward db: the local port \"33a\" is not a port from "
                        "1 to 65535\n"))
        << console.text();

    EchoServer target;
    const uint16_t port = freePort();
    const uint16_t serverPort = freePort();
    passwordHost(QStringLiteral("owner"));
    storeLocal(QStringLiteral("owner"), port, target.port());
    storeRemote(QStringLiteral("owner"), serverPort, target.port());
    // The first tab takes the local port; the later two fail to listen on it, yet still connect.
    // That leaves two tabs that can take the rules over.
    const auto first = openConnected(QStringLiteral("owner"));
    const auto second = openConnected(QStringLiteral("owner"));
    const auto third = openConnected(QStringLiteral("owner"));
    EXPECT_TRUE(console.waitFor("Cannot listen on 127.0.0.1:" + std::to_string(port)))
        << console.text();
    expectEchoed(offLoop([port] { return testing_support::echo(port, kMebibyte, 9); }), kMebibyte);

    // The host's tabs left open carry the rule on, each close through another live client.
    uint32_t seed = 10;
    for (const auto& closing : {first, second}) {
        logic->closeTerm(closing->id);
        // The local port gets a single echo with no retry, so the next tab has to be listening by
        // the time the client connects. The seeds 10 and 11 give each round its own data.
        expectEchoed(offLoop([port, seed] { return testing_support::echo(port, kMebibyte, seed); }),
                     kMebibyte);
        // The remote rule is asked of the next tab once the server let go of the port.
        EXPECT_TRUE(eventuallyEchoes(serverPort)) << "after closing a tab";
        ++seed;
    }
    logic->closeTerm(third->id);
    {
        QTcpServer free;
        // Tried once without waiting, so the local port has to be free when closeTerm returns. The
        // block then ends the probe's own hold before the host is opened again.
        EXPECT_TRUE(free.listen(QHostAddress::LocalHost, port))
            << "closing the host's last tab freed it";
    }
    // The server lets go of the remote port once the last connection has closed.
    EXPECT_TRUE(spinUntil(
        [serverPort] {
            // Each probe's server is destroyed on return, so a successful try does not itself keep
            // the port.
            QTcpServer free;
            return free.listen(QHostAddress::LocalHost, serverPort);
        },
        60000))
        << "the remote port stayed held";
    // Closing the last tab stopped the rules but did not remove them from the store, so a new tab
    // starts them again.
    const auto again = openConnected(QStringLiteral("owner"));
    expectEchoed(offLoop([port] { return testing_support::echo(port, kMebibyte, 20); }), kMebibyte);
}

TEST_F(TermForwardRules, EachRuleShowsWhetherItListensUntilTheHostsLastTabCloses) {
    ConsoleCapture console;
    EchoServer target;
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    const QString takenPort = QString::number(taken.serverPort());
    passwordHost(QStringLiteral("shown"));
    using Kind = ForwardStatus::Kind;
    // What each tab shows while both are open, and what the second shows once the first
    // closed; a reason is the start of the text.
    struct Case {
        // The case keeps the rule itself, since its random id is the key for looking up the status
        // later.
        std::shared_ptr<ForwardModel> rule;
        ForwardStatus bothOpen;
        ForwardStatus firstClosed;
    };
    const QString targetPort = QString::number(target.port());
    const QString refused = QStringLiteral("Failed to forward remote port");
    // The system's own wording follows the address, so only this beginning is fixed.
    const ForwardStatus inUse{Kind::NotListening,
                              QStringLiteral("Cannot listen on 127.0.0.1:") + takenPort};
    // The four cases pair each direction with a free and an occupied listening port. targetPort is
    // the echo server in all of them: the far end of the local rules and the near end of the
    // remote ones.
    const QList<Case> cases{
        // Handed to the second tab.
        {rule(QStringLiteral("shown"), ForwardModel::kLocalForward, QString::number(freePort()),
              targetPort),
         {Kind::Listening, {}},
         {Kind::Listening, {}}},
        {rule(QStringLiteral("shown"), ForwardModel::kLocalForward, takenPort, targetPort), inUse,
         inUse},
        // The second tab's start was refused while the first connection held the server's
        // port; once it closed, the second tab asked for it again.
        {rule(QStringLiteral("shown"), ForwardModel::kRemoteForward, targetPort,
              QString::number(freePort())),
         {Kind::Listening, {}},
         {Kind::Listening, {}}},
        {rule(QStringLiteral("shown"), ForwardModel::kRemoteForward, targetPort, takenPort),
         {Kind::NotListening, refused},
         {Kind::NotListening, refused}},
    };
    for (const Case& each : cases) {
        store(each.rule);
    }
    auto matches = [](const ForwardStatus& shown, const ForwardStatus& wanted) {
        return shown.kind == wanted.kind && shown.reason.startsWith(wanted.reason);
    };
    // The member pointer picks the column to compare with, so one helper serves both stages of the
    // test.
    auto expectShown = [&](const TermModel& tab, ForwardStatus Case::*wanted, const char* when) {
        const bool reported = spinUntil(
            [&] {
                return std::all_of(cases.begin(), cases.end(), [&](const Case& each) {
                    return matches(tab.forwardStatuses().of(each.rule->uuid), each.*wanted);
                });
            },
            60000);
        EXPECT_TRUE(reported) << when;
        // Each rule is compared again after the wait, because the wait alone could only say that
        // some rule did not match, not which one or what it showed.
        for (const Case& each : cases) {
            const ForwardStatus status = tab.forwardStatuses().of(each.rule->uuid);
            EXPECT_TRUE(matches(status, each.*wanted))
                << when << ": rule " << each.rule->localPort.toStdString() << " shows "
                << int(status.kind) << " " << status.reason.toStdString();
        }
    };
    const auto first = openConnected(QStringLiteral("shown"));
    expectShown(*first, &Case::bothOpen, "the first tab open");
    // Its own failed starts hide none of the first tab's listeners.
    const auto second = openConnected(QStringLiteral("shown"));
    // Every start of both tabs has ended: three local ports taken and three remote ones
    // refused, of which the second tab's.
    auto count = [&console](const std::string& needle) {
        const std::string text = console.text();
        size_t found = 0;
        for (size_t at = text.find(needle); at != std::string::npos;
             at = text.find(needle, at + 1)) {
            ++found;
        }
        return found;
    };
    // Three of each: the occupied port fails once in each tab, which makes two, and the free port
    // fails once more in the second tab because the first already holds it. Waiting for all six
    // shows that the statuses below are read after the second tab's failures.
    EXPECT_TRUE(spinUntil(
        [&] {
            return count("Cannot listen on 127.0.0.1:") == 3 && count(refused.toStdString()) == 3;
        },
        60000))
        << console.text();
    expectShown(*second, &Case::bothOpen, "both tabs open");
    expectShown(*first, &Case::bothOpen, "both tabs open");

    logic->closeTerm(first->id);
    expectShown(*second, &Case::firstClosed, "the first tab closed");

    logic->closeTerm(second->id);
    // The test still holds the closed tab, so its statuses can be read. They must equal a default
    // status exactly, which means no earlier "listening" or reason lingers.
    for (const Case& each : cases) {
        EXPECT_EQ(second->forwardStatuses().of(each.rule->uuid), ForwardStatus{})
            << "the host's last tab closed: " << each.rule->localPort.toStdString();
    }
}

TEST_F(TermForwardRules, AReconnectKeepsLocalListenersAndAsksTheNewConnectionForRemoteOnes) {
    EchoServer target;
    const uint16_t localPort = freePort();
    const uint16_t serverPort = freePort();
    passwordHost(QStringLiteral("again"));
    storeLocal(QStringLiteral("again"), localPort, target.port());
    storeRemote(QStringLiteral("again"), serverPort, target.port());
    const auto tab = openConnected(QStringLiteral("again"));
    // Makes sure the old connection really held the server's port before it is replaced.
    ASSERT_TRUE(eventuallyEchoes(serverPort));

    // Holding the old client keeps its address from being used again, so the pointer comparison
    // below proves that a new one was made.
    const std::shared_ptr<SshClient> old = tab->sshClient;
    runTask(tab->reConnect(logic->onDataWritten()));
    ASSERT_EQ(tab->status.get(), TermStatus::Connected);
    ASSERT_NE(tab->sshClient, old);
    EXPECT_FALSE(old->isConnected());
    // One echo with no retry, since the local listener must not go away during a reconnect. The
    // remote port below is retried, because the new connection has to ask for it again.
    expectEchoed(offLoop([localPort] { return testing_support::echo(localPort, kMebibyte, 11); }),
                 kMebibyte);
    EXPECT_TRUE(eventuallyEchoes(serverPort));
}

}  // namespace
