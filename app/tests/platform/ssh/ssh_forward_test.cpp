// Forwarded TCP streams through the loopback sshd, with a TCP peer of this machine on the
// far side: a direct-tcpip channel to a local listener, and a remote forward whose port
// the test connects to.

#include "platform/ssh/ssh_remote_forward.h"
#include "ssh_test_support.h"

#include "testing/tcp_peers.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace ssh_test;

// Everything a socket receives.
struct SocketReader {
    QByteArray received;
    explicit SocketReader(QTcpSocket& socket) {
        QObject::connect(&socket, &QTcpSocket::readyRead,
                         [this, &socket] { received += socket.readAll(); });
    }
};

TEST(SshForward, DirectTcpipCarriesBytesBothWaysAndEndsWithTheFarSide) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    auto client = connected(passwordOptions(sshd));
    auto channel =
        await(client->openDirectTcpip(QStringLiteral("127.0.0.1"), listener.serverPort()));
    Collector collector(*channel);
    ASSERT_TRUE(waitUntil([&] { return listener.hasPendingConnections(); }));
    QTcpSocket* peer = listener.nextPendingConnection();
    SocketReader reader(*peer);

    // More than a channel window's worth, so that the writes wait for window adjustments.
    QByteArray payload;
    for (int i = 0; payload.size() < 3 * 1024 * 1024; ++i) {
        payload += QByteArray::number(i) + ',';
    }
    channel->write(payload);
    EXPECT_TRUE(waitUntil([&] { return reader.received.size() >= payload.size(); }, 30000));
    EXPECT_TRUE(reader.received == payload);
    // The worker counts a chunk as handed on after libssh has sent it, so the far side may
    // hold the bytes a moment before the count shows it.
    EXPECT_TRUE(waitUntil([&] { return channel->bytesToWrite() == 0; }))
        << channel->bytesToWrite() << " bytes still to write";

    peer->write("answer");
    EXPECT_TRUE(collector.waitFor("answer"));
    // The far side's end reaches us as the end of input; closing our side ends the channel.
    peer->disconnectFromHost();
    EXPECT_TRUE(waitUntil([&] { return collector.remoteEof; }));
    channel->close();
    EXPECT_TRUE(waitUntil([&] { return collector.closed; }));
}

// A channel that carries a socket: the worker moves the bytes both ways, the server's first
// words held until then and the socket's early bytes first, more than a window's worth back,
// none of it through the channel's signals; the socket's end closes the channel and the far
// side's connection.
TEST(SshForward, ACarriedChannelJoinsItsSocketOnTheWorkerAndEndsWithIt) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    auto client = connected(passwordOptions(sshd));
    auto channel = await(client->openDirectTcpip(QStringLiteral("127.0.0.1"), listener.serverPort(),
                                                 ChannelOutput::Held));
    Collector collector(*channel);
    ASSERT_TRUE(waitUntil([&] { return listener.hasPendingConnections(); }));
    QTcpSocket* peer = listener.nextPendingConnection();
    SocketReader reader(*peer);
    peer->write("first words,");
    ASSERT_TRUE(waitUntil([&] { return peer->bytesToWrite() == 0; }));

    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    const int ours = ends[1];
    channel->carry(ends[0], "early,");
    const char late[] = "late";
    ASSERT_EQ(send(ours, late, sizeof late - 1, 0), qsizetype(sizeof late - 1));
    EXPECT_TRUE(waitUntil([&] { return reader.received.size() >= 10; }));
    EXPECT_EQ(reader.received, "early,late");

    QByteArray payload;
    for (int i = 0; payload.size() < 3 * 1024 * 1024; ++i) {
        payload += QByteArray::number(i) + ',';
    }
    peer->write(payload);
    const QByteArray expected = "first words," + payload;
    QByteArray heard;
    EXPECT_TRUE(waitUntil(
        [&] {
            char buffer[65536];
            ssize_t n = 0;
            while ((n = recv(ours, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
                heard.append(buffer, n);
            }
            return heard.size() >= expected.size();
        },
        30000));
    EXPECT_TRUE(heard == expected);
    EXPECT_TRUE(collector.output.isEmpty());

    close(ours);
    EXPECT_TRUE(waitUntil([&] { return collector.closed; }));
    EXPECT_TRUE(waitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_FALSE(collector.remoteEof);
}

// The other channels' reads take packets off the socket for every channel of the connection.
// A reply taken that way leaves nothing on the socket to wake the worker: many short
// exchanges, each waiting for its answer, show it.
TEST(SshForward, RepliesArriveWhileOtherChannelsOfTheConnectionAreRead) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    // An echo of its own thread answers at once, while the worker still serves the round.
    testing_support::EchoServer echo;
    auto client = connected(passwordOptions(sshd));
    // Opened first, so that the worker reads it before the shells in each round.
    auto channel = await(client->openDirectTcpip(QStringLiteral("127.0.0.1"), echo.port()));
    Collector collector(*channel);
    std::vector<std::shared_ptr<SshShell>> shells;
    for (int i = 0; i < 6; ++i) {
        shells.push_back(await(client->openShell(SshPtyRequest{})));
    }

    for (int round = 0; round < 400; ++round) {
        const QByteArray word = QByteArray::number(round) + ';';
        channel->write(word);
        ASSERT_TRUE(waitUntil([&] { return collector.output.endsWith(word); }))
            << "round " << round;
    }
}

TEST(SshForward, DirectTcpipToAPortNobodyListensOnIsRefused) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    auto client = connected(passwordOptions(sshd));
    SshError::Kind kind{};
    const QString message =
        errorOf(client->openDirectTcpip(QStringLiteral("127.0.0.1"), port), &kind);
    EXPECT_EQ(kind, SshError::Kind::Channel) << message.toStdString();
    EXPECT_TRUE(client->isConnected());
}

TEST(SshForward, RemoteForwardHandsOverEachConnectionUntilCancelled) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto client = connected(passwordOptions(sshd));
    auto forward = await(client->listenRemoteForward(QStringLiteral("127.0.0.1"), 0));
    ASSERT_TRUE(forward);
    ASSERT_GT(forward->boundPort(), 0);

    for (const QByteArray& word : {QByteArray("first"), QByteArray("second")}) {
        QTcpSocket visitor;
        SocketReader reader(visitor);
        visitor.connectToHost(QHostAddress::LocalHost, quint16(forward->boundPort()));
        // Written before anyone listens: the channel arrives paused and keeps it.
        visitor.write(word);
        auto channel = await(forward->nextChannel());
        ASSERT_TRUE(channel);
        Collector collector(*channel);
        channel->resume();
        EXPECT_TRUE(collector.waitFor(word));
        channel->write("re:" + word);
        EXPECT_TRUE(waitUntil([&] { return reader.received == "re:" + word; }));
        channel->close();
        EXPECT_TRUE(
            waitUntil([&] { return visitor.state() == QAbstractSocket::UnconnectedState; }));
    }

    forward->cancel();
    EXPECT_EQ(await(forward->nextChannel()), nullptr);
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, quint16(forward->boundPort()));
    // A connection that meets the server's listener as it closes can be left established on
    // our end with nothing behind it, and no reset comes until it sends.
    late.write("?");
    // Should it stay open anyway: both ends of every connection on the port, with who holds
    // them.
    const std::string port = std::to_string(forward->boundPort());
    EXPECT_TRUE(waitUntil([&] { return late.state() == QAbstractSocket::UnconnectedState; }))
        << "state " << int(late.state()) << ", from port " << late.localPort() << "\n"
        << runShellCommand("ss -tanp '( sport = :" + port + " or dport = :" + port + " )'");
}

// The server may open a channel for a connection it took just before our cancel reached it,
// or after the forward is gone on our side; that connection must not stay open.
TEST(SshForward, AConnectionArrivingAsTheForwardEndsIsClosed) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto client = connected(passwordOptions(sshd));
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "forward destroyed" : "forward cancelled");
        auto forward = await(client->listenRemoteForward(QStringLiteral("127.0.0.1"), 0));
        ASSERT_TRUE(forward);
        const auto port = quint16(forward->boundPort());
        QTcpSocket late;
        late.connectToHost(QHostAddress::LocalHost, port);
        // No event loop meanwhile: the worker takes the server's channel and its news waits
        // for the UI thread, which hears of it only after the forward has ended.
        ::usleep(300 * 1000);
        if (destroyed) {
            forward.reset();
        } else {
            forward->cancel();
        }
        EXPECT_TRUE(waitUntil([&] { return late.state() == QAbstractSocket::UnconnectedState; }));
    }
    EXPECT_TRUE(client->isConnected());
}

TEST(SshForward, RemoteForwardTheServerRefusesGivesNothing) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto client = connected(passwordOptions(sshd));
    // Only root may have the server listen on a privileged port.
    EXPECT_EQ(await(client->listenRemoteForward(QStringLiteral("127.0.0.1"), 1)), nullptr);
    EXPECT_TRUE(client->isConnected());
}

}  // namespace
