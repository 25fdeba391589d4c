// The ends of a connection: closed by us while the connect still waits for the user, or
// dropped by the server.

#include "ssh_test_support.h"

#include <QCoroSignal>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace ssh_test;

// Asks nothing back: every host-key question stays open, as a dialog the user ignores,
// until dismiss() closes them all as the user's window would.
class SilentFeedback : public ScriptedUiFeedback {
public:
    SilentFeedback() { _dismissal.setSingleShot(true); }

    int hostKeyQuestions = 0;
    int dismissed = 0;
    QCoro::Task<bool> askTrustHostKey(HostKeyQuestion) override {
        ++hostKeyQuestions;
        co_await qCoro(&_dismissal, &QTimer::timeout);
        ++dismissed;
        co_return false;
    }
    void dismiss() { _dismissal.start(0); }

private:
    QTimer _dismissal;
};

TEST(SshLifecycle, CloseDuringTheConnectEndsItAndLeavesNothingBehind) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto feedback = std::make_shared<SilentFeedback>();
    UiFeedback::install(feedback);
    SshConnectOptions options = passwordOptions(sshd);
    options.knownHostsPath =
        QString::fromStdString((std::filesystem::current_path() / "empty_known_hosts").string());
    const int threads = workerThreadCount();
    const int sockets = socketCount();
    {
        SshClient client(options);
        QCoro::Task<SshLoginOutcome> connecting = client.connectToHost();
        ASSERT_TRUE(waitUntil([&] { return feedback->hostKeyQuestions == 1; }));
        EXPECT_GT(workerThreadCount(), threads);
        EXPECT_GT(socketCount(), sockets);
        client.close();
        SshError::Kind kind{};
        errorOf(std::move(connecting), &kind);
        EXPECT_EQ(kind, SshError::Kind::Closed);
    }
    EXPECT_TRUE(waitUntil([&] {
        return workerThreadCount() == threads && socketCount() == sockets;
    })) << workerThreadCount()
        << " threads, " << socketCount() << " sockets";
    feedback->dismiss();
    EXPECT_TRUE(waitUntil([&] { return feedback->dismissed == 1; }));
    UiFeedback::install(nullptr);
}

TEST(SshLifecycle, AConnectionTheServerDropsIsReported) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto client = connected(passwordOptions(sshd));
    QString reason;
    bool dropped = false;
    QObject::connect(client.get(), &SshClient::disconnected, [&](const QString& why) {
        reason = why;
        dropped = true;
    });
    // The command's parent is the server's process of this connection.
    const QByteArray session = await(client->exec(QStringLiteral("printf %s $PPID"))).output;
    ASSERT_FALSE(session.isEmpty());
    runShellCommand("kill -9 " + session.toStdString());
    ASSERT_TRUE(waitUntil([&] { return dropped; }));
    // The socket's end, not libssh's complaint that no disconnect message came. A killed
    // server ends the stream, or resets it when our last packet was still unread there.
    EXPECT_THAT(reason.toStdString(),
                testing::AnyOf("The connection to the server was lost: closed by the server",
                               "The connection to the server was lost: Socket error: Connection "
                               "reset by peer"));
    EXPECT_FALSE(client->isConnected());
    SshError::Kind kind{};
    errorOf(client->exec(QStringLiteral("true")), &kind);
    EXPECT_EQ(kind, SshError::Kind::Closed);
}

}  // namespace
