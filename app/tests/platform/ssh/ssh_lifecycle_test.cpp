// The ends of a connection: closed by us while the connect still waits for the user (at the
// host key, or a round into the keyboard-interactive login), or dropped by the server.

#include "ssh_test_support.h"

#include <QCoroSignal>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using namespace ssh_test;

// Asks nothing back: every host-key question and every prompt stays open, as a dialog the
// user ignores, until dismiss() closes them all as the user's window would.
class SilentFeedback : public ScriptedUiFeedback {
public:
    SilentFeedback() { _dismissal.setSingleShot(true); }

    int questions = 0;
    int dismissed = 0;
    QCoro::Task<bool> askTrustHostKey(HostKeyQuestion) override {
        ++questions;
        co_await qCoro(&_dismissal, &QTimer::timeout);
        ++dismissed;
        co_return false;
    }
    QCoro::Task<std::optional<QString>> askSecret(LoginPrompt) override {
        ++questions;
        co_await qCoro(&_dismissal, &QTimer::timeout);
        ++dismissed;
        co_return std::nullopt;
    }
    void dismiss() { _dismissal.start(0); }

private:
    QTimer _dismissal;
};

// Where the connect waits for the user when it is closed.
struct OpenQuestion {
    const char* where;
    std::function<SshConnectOptions(const testing_support::PeerEnv&)> options;
};

const OpenQuestion kOpenQuestions[] = {
    {"the unknown host key",
     [](const testing_support::PeerEnv& sshd) {
         SshConnectOptions options = passwordOptions(sshd);
         options.knownHostsPath = QString::fromStdString(
             (std::filesystem::current_path() / "empty_known_hosts").string());
         return options;
     }},
    // The host key trusted, the login has begun and asks for the password it lacks.
    {"the keyboard-interactive password prompt",
     [](const testing_support::PeerEnv& sshd) {
         SshConnectOptions options = passwordOptions(sshd);
         options.login.method = SshLogin::Method::KeyboardInteractive;
         options.login.password.clear();
         return options;
     }},
};

TEST(SshLifecycle, CloseDuringTheConnectEndsItAndLeavesNothingBehind) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto feedback = std::make_shared<SilentFeedback>();
    UiFeedback::install(feedback);
    for (const OpenQuestion& question : kOpenQuestions) {
        const int asked = feedback->questions;
        const int threads = workerThreadCount();
        const int sockets = socketCount();
        {
            SshClient client(question.options(sshd));
            QCoro::Task<SshLoginOutcome> connecting = client.connectToHost();
            ASSERT_TRUE(waitUntil([&] { return feedback->questions == asked + 1; }))
                << question.where;
            EXPECT_GT(workerThreadCount(), threads) << question.where;
            EXPECT_GT(socketCount(), sockets) << question.where;
            client.close();
            SshError::Kind kind{};
            errorOf(std::move(connecting), &kind);
            EXPECT_EQ(kind, SshError::Kind::Closed) << question.where;
        }
        EXPECT_TRUE(waitUntil([&] {
            return workerThreadCount() == threads && socketCount() == sockets;
        })) << question.where
            << ": " << workerThreadCount() << " threads, " << socketCount() << " sockets";
        feedback->dismiss();
        EXPECT_TRUE(waitUntil([&] { return feedback->dismissed == asked + 1; })) << question.where;
    }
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
