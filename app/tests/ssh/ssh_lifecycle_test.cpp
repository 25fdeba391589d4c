// The ends of a connection: closed by us while the connect still waits for the user, or
// dropped by the server.

#include "ssh_test_support.h"

#include <QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace ssh_test;

// Asks nothing back: every host-key question stays open, as a dialog the user ignores.
class SilentFeedback : public ScriptedUiFeedback {
public:
    int hostKeyQuestions = 0;
    QCoro::Task<bool> askTrustHostKey(HostKeyQuestion) override {
        ++hostKeyQuestions;
        QTimer never;
        never.start(std::chrono::hours(24));
        co_await never;
        co_return false;
    }
};

TEST(SshLifecycle, CloseDuringTheConnectEndsItAndLeavesNothingBehind) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto feedback = std::make_shared<SilentFeedback>();
    UiFeedback::install(feedback);
    SshConnectOptions options = passwordOptions(sshd);
    options.knownHostsPath =
        QString::fromStdString((std::filesystem::current_path() / "empty_known_hosts").string());
    const int threads = threadCount();
    const int sockets = socketCount();
    {
        SshClient client(options);
        QCoro::Task<SshLoginOutcome> connecting = client.connectToHost();
        ASSERT_TRUE(waitUntil([&] { return feedback->hostKeyQuestions == 1; }));
        EXPECT_GT(socketCount(), sockets);
        client.close();
        SshError::Kind kind{};
        errorOf(std::move(connecting), &kind);
        EXPECT_EQ(kind, SshError::Kind::Closed);
    }
    EXPECT_TRUE(waitUntil([&] { return threadCount() == threads && socketCount() == sockets; }))
        << threadCount() << " threads, " << socketCount() << " sockets";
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
    EXPECT_FALSE(client->isConnected());
    SshError::Kind kind{};
    errorOf(client->exec(QStringLiteral("true")), &kind);
    EXPECT_EQ(kind, SshError::Kind::Closed);
}

}  // namespace
