// A tab's road from a stored host to a live shell, end to end against the loopback sshd:
// the three login kinds, the failures the tab reports, the host-key refusal, the codec
// and UTF-8 paths of the shell's streams, keys typed while connecting, closing a tab
// mid-connect, and reconnecting.

#include "ssh_test_support.h"
#include "task_runner.h"
#include "term_world.h"

#include "core/logic/host/host_service_logic.h"
#include "platform/ssh/ssh_client.h"
#include "testing/sshd_server.h"

#include "vantle/terminal.h"

#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace {

using ssh_test::readFile;

using TermSession = SshdTermWorld;

struct LoginCase {
    const char* name;
    std::function<std::shared_ptr<HostModel>(TermSession&)> host;
};

void PrintTo(const LoginCase& login, std::ostream* out) {
    *out << login.name;
}

class TermLogins : public TermSession, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(TermLogins, EndOnTheRemotePromptWithTheTerminalsTypeAndSize) {
    const auto tab = open(GetParam().host(*this));
    ASSERT_EQ(tab->status.get(), TermStatus::Connected) << screen(*tab).toStdString();
    ASSERT_TRUE(tab->sshClient && tab->sshSession && tab->sftpClient);
    ASSERT_TRUE(waitForScreen(*tab, kPrompt)) << screen(*tab).toStdString();
    // The screen was cleared before the shell's first output.
    EXPECT_FALSE(screen(*tab).contains(QStringLiteral("Connected")));
    EXPECT_TRUE(runShows(*tab, QStringLiteral("echo $TERM"), QStringLiteral("xterm-256color")));
    EXPECT_TRUE(runShows(*tab, QStringLiteral("stty size"), QStringLiteral("24 80")));
    tab->terminal->resize(100, 30, 0, 0);
    EXPECT_TRUE(eventuallyShows(*tab, QStringLiteral("stty size"), QStringLiteral("30 100")))
        << screen(*tab).toStdString();
}

// The key texts are the fixture's own files: OpenSSH and PEM forms with a passphrase, and a
// key without one stored with Windows line ends and blanks around it.
INSTANTIATE_TEST_SUITE_P(
    Term, TermLogins,
    ::testing::Values(
        LoginCase{"Password", [](TermSession& s) { return s.passwordHost(QStringLiteral("pw")); }},
        LoginCase{"OpenSshKeyWithPassphrase",
                  [](TermSession& s) {
                      return s.keyHost(QStringLiteral("ed"), s.fixtureFile("id_ed25519"),
                                       s.qsshd("KEY_PASSPHRASE"));
                  }},
        LoginCase{"PemKeyWithPassphrase",
                  [](TermSession& s) {
                      return s.keyHost(QStringLiteral("pem"), s.fixtureFile("id_rsa_pem"),
                                       s.qsshd("KEY_PASSPHRASE"));
                  }},
        LoginCase{"KeyWithWindowsLineEndsAndBlanks",
                  [](TermSession& s) {
                      QString text = s.fixtureFile("id_nopass");
                      text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
                      return s.keyHost(QStringLiteral("crlf"),
                                       QStringLiteral("\r\n  ") + text + QStringLiteral(" \r\n"),
                                       std::nullopt);
                  }},
        LoginCase{"KeyboardInteractiveWithTheStoredPassword",
                  [](TermSession& s) {
                      return s.sshdHost(QStringLiteral("kbd"), s.qsshd("PASSWORD"),
                                        LoginKind::KeyboardInteractive);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    std::function<std::shared_ptr<HostModel>(TermSession&)> host;
    // The lines before "Connect fail: ": "Connected" only once the client was made.
    const char* before;
};

void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

class TermFailures : public TermSession, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TermFailures, ShowConnectFailAndMarkTheTabFailed) {
    const auto tab = open(GetParam().host(*this));
    EXPECT_EQ(tab->status.get(), TermStatus::Failed);
    const QString expected =
        QString::fromUtf8(GetParam().before) + QStringLiteral("Connect fail: ");
    EXPECT_TRUE(screen(*tab).startsWith(expected)) << screen(*tab).toStdString();
    EXPECT_GT(screen(*tab).size(), expected.size()) << "the error's own text follows";
    EXPECT_FALSE(tab->sshClient);
}

INSTANTIATE_TEST_SUITE_P(
    Term, TermFailures,
    ::testing::Values(FailureCase{"WrongPassword",
                                  [](TermSession& s) {
                                      return s.sshdHost(QStringLiteral("wrong"),
                                                        QStringLiteral("not-it"),
                                                        LoginKind::Password);
                                  },
                                  "Connected...\nConnected\n"},
                      FailureCase{"WrongPassphrase",
                                  [](TermSession& s) {
                                      return s.keyHost(QStringLiteral("pass"),
                                                       s.fixtureFile("id_ed25519"),
                                                       QStringLiteral("not-it"));
                                  },
                                  "Connected...\n"},
                      FailureCase{"KeyTheServerDoesNotKnow",
                                  [](TermSession& s) {
                                      return s.keyHost(QStringLiteral("unknown"),
                                                       s.fixtureFile("id_unknown"), std::nullopt);
                                  },
                                  "Connected...\nConnected\n"},
                      FailureCase{"UnparsableKeyText",
                                  [](TermSession& s) {
                                      return s.keyHost(QStringLiteral("garbage"),
                                                       QStringLiteral("not a private key"),
                                                       std::nullopt);
                                  },
                                  "Connected...\n"},
                      FailureCase{"KeyLoginWithoutACertificate",
                                  [](TermSession& s) {
                                      return s.sshdHost(QStringLiteral("nocert"), std::nullopt,
                                                        LoginKind::PrivateKey);
                                  },
                                  "Connected...\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A stored port outside 1 to 65535 (a cloud restore, the old-data import, a host saved
// before the editor checked) is refused as the editor refuses it; its low 16 bits name the
// server's port, where a connection would otherwise log in.
TEST_F(TermSession, AStoredPortOutOfRangeFailsWithTheEditorsText) {
    const int64_t port = std::stoll(sshd("PORT"));
    for (const int64_t stored :
         {int64_t(0), int64_t(-1), 65536 + port, (int64_t(1) << 32) + port}) {
        SCOPED_TRACE(stored);
        auto host =
            sshdHost(QStringLiteral("port%1").arg(stored), qsshd("PASSWORD"), LoginKind::Password);
        host->port = stored;
        const auto tab = open(host);
        EXPECT_EQ(tab->status.get(), TermStatus::Failed);
        EXPECT_TRUE(
            screen(*tab).contains(QStringLiteral("Connect fail: 端口须为 1 到 65535 之间的整数")))
            << screen(*tab).toStdString();
        EXPECT_FALSE(screen(*tab).contains(QStringLiteral("Connected\n")));
        EXPECT_FALSE(tab->sshClient);
    }
}

// The server's process of the connection dies under a connected tab: the tab says the
// connection was lost and why.
TEST_F(TermSession, AConnectionTheServerDropsIsToldAsLost) {
    const auto tab = open(passwordHost(QStringLiteral("dropped")));
    ASSERT_EQ(tab->status.get(), TermStatus::Connected) << screen(*tab).toStdString();
    const QByteArray session =
        runTask(tab->sshClient->exec(QStringLiteral("printf %s $PPID"))).output;
    ASSERT_FALSE(session.isEmpty());
    ssh_test::runShellCommand("kill -9 " + session.toStdString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->status.get() == TermStatus::Failed; }, 30000));
    // A killed server process closes its socket; the kernel answers with a reset instead of
    // the close when bytes of ours were still unread there: either is the server's going.
    static const QRegularExpression lost(QStringLiteral(
        "Connect fail: The connection to the server was lost: (closed by the server|Socket "
        "error: Connection reset by peer)"));
    EXPECT_TRUE(screen(*tab).contains(lost)) << screen(*tab).toStdString();
}

// The host editor does not check the address, so one with blanks in it reaches the connect:
// it fails there with the address named, before any connection, instead of a reason that
// hides the cause.
TEST_F(TermSession, AnAddressWithBlanksFailsNamingTheAddress) {
    const auto tab =
        open(addHost(QStringLiteral("blanks"), QStringLiteral("my server 1"), 22,
                     QStringLiteral("user"), QStringLiteral("pw"), LoginKind::Password));
    EXPECT_EQ(tab->status.get(), TermStatus::Failed);
    EXPECT_TRUE(screen(*tab).startsWith(QStringLiteral("Connected...\nConnect fail: ")))
        << screen(*tab).toStdString();
    EXPECT_TRUE(screen(*tab).contains(QStringLiteral("\"my server 1\"")))
        << screen(*tab).toStdString();
    EXPECT_FALSE(screen(*tab).contains(QStringLiteral("Hostname required")))
        << screen(*tab).toStdString();
}

TEST_F(TermSession, ADeletedCertificateWritesItsLineAndConnectsToNothing) {
    const auto host = sshdHost(QStringLiteral("deleted"), std::nullopt, LoginKind::PrivateKey);
    host->certificateId = QStringLiteral("no-such-certificate");
    const auto tab = open(host);
    EXPECT_EQ(screen(*tab),
              QStringLiteral("Connected...\nCertificate is not found, please check.."));
    EXPECT_EQ(tab->status.get(), TermStatus::Connected);
    EXPECT_FALSE(tab->sshClient);
}

TEST_F(TermSession, APasswordHostWithoutAPasswordAsksForOneAndDoesNotStoreIt) {
    const auto host = sshdHost(QStringLiteral("ask"), QString(), LoginKind::Password);
    feedback->answerSecret(qsshd("PASSWORD"));
    const auto tab = open(host);
    EXPECT_EQ(tab->status.get(), TermStatus::Connected) << screen(*tab).toStdString();
    const auto asked = feedback->recorded(QStringLiteral("secret"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].prompt.title, QStringLiteral("要求密码"));
    EXPECT_EQ(asked[0].prompt.prompt, QStringLiteral("Password"));
    EXPECT_FALSE(asked[0].prompt.echo);
    EXPECT_EQ(host->password, QString());

    feedback->answerSecret(QString());
    const auto empty = open(host);
    EXPECT_EQ(empty->status.get(), TermStatus::Failed);
    EXPECT_TRUE(screen(*empty).contains(QStringLiteral("Connect fail: ")));
}

TEST_F(TermSession, AKeyboardInteractivePasswordIsStoredOnlyAfterItLoggedIn) {
    const auto host =
        sshdHost(QStringLiteral("kbdask"), std::nullopt, LoginKind::KeyboardInteractive);
    feedback->answerSecret(std::nullopt);
    const auto cancelled = open(host);
    EXPECT_EQ(cancelled->status.get(), TermStatus::Failed);
    EXPECT_EQ(host->password, std::nullopt) << "a cancel stores nothing";

    feedback->answerSecret(QStringLiteral("not-it"));
    const auto wrong = open(host);
    EXPECT_EQ(wrong->status.get(), TermStatus::Failed);
    EXPECT_EQ(host->password, std::nullopt) << "a refused password is not stored";

    feedback->answerSecret(qsshd("PASSWORD"));
    const int64_t version = hosts->getHostById(QStringLiteral("kbdask"))->version;
    const auto tab = open(host);
    EXPECT_EQ(tab->status.get(), TermStatus::Connected) << screen(*tab).toStdString();
    EXPECT_EQ(host->password, qsshd("PASSWORD"));
    // Saved once more than the stamp of the connect.
    waitUntil([&] { return hosts->getHostById(QStringLiteral("kbdask"))->version >= version + 2; });
}

TEST_F(TermSession, AChangedHostKeyIsRefusedBeforeTheLogin) {
    const std::string other = (std::filesystem::current_path() / "other_host_key").string();
    std::filesystem::remove(other);
    std::filesystem::remove(other + ".pub");
    ssh_test::runShellCommand("ssh-keygen -q -N '' -t ed25519 -f '" + other + "'");
    const std::string publicKey = readFile(other + ".pub");
    // "<type> <key>" without the comment, remembered for the server's address and port.
    const QString line =
        QStringLiteral("[%1]:%2 %3\n")
            .arg(qsshd("HOST"), qsshd("PORT"),
                 QString::fromStdString(publicKey.substr(0, publicKey.rfind(' '))));
    ssh_test::writeFile(knownHosts(), line.toStdString());
    const QString refusedUser = QStringLiteral("korvane-changed-%1").arg(getpid());
    const auto refused = open(sshdHost(QStringLiteral("changed"), QStringLiteral("pw"),
                                       LoginKind::Password, QStringLiteral("utf-8"), refusedUser));
    EXPECT_EQ(refused->status.get(), TermStatus::Failed);
    EXPECT_TRUE(screen(*refused).contains(QStringLiteral("Connect fail: ")));
    EXPECT_TRUE(feedback->recorded(QStringLiteral("hostKey")).isEmpty());

    // With the right key the same kind of connect reaches the login, which the server logs
    // under the user's name; the refused one never did.
    std::filesystem::copy_file(sshd("DIR") + "/known_hosts", knownHosts(),
                               std::filesystem::copy_options::overwrite_existing);
    const QString controlUser = QStringLiteral("korvane-control-%1").arg(getpid());
    open(sshdHost(QStringLiteral("control"), QStringLiteral("pw"), LoginKind::Password,
                  QStringLiteral("utf-8"), controlUser));
    EXPECT_TRUE(ssh_test::waitUntil([&] {
        return readFile(sshd("LOG")).find(controlUser.toStdString()) != std::string::npos;
    }));
    EXPECT_EQ(readFile(sshd("LOG")).find(refusedUser.toStdString()), std::string::npos);
}

// The server starts its file channel a second late, so the shell's first output (the
// prompt) arrives while the connect still waits for it: the screen must have been listening.
TEST_F(TermSession, TheShellsFirstOutputShowsWhileTheFileChannelStillOpens) {
    KORVANE_START_SSHD(server, "Subsystem sftp sleep 1; exec /usr/lib/openssh/sftp-server");
    const auto tab = open(secondServerHost(server, QStringLiteral("slowfiles")));
    ASSERT_EQ(tab->status.get(), TermStatus::Connected) << screen(*tab).toStdString();
    ASSERT_TRUE(tab->sftpClient);
    EXPECT_TRUE(waitForScreen(*tab, kPrompt)) << screen(*tab).toStdString();
}

// What is typed while the tab connects is held in order and runs whole once the shell is
// up, the way a terminal's type-ahead does: never the tail of a command without its head.
TEST_F(TermSession, KeysTypedWhileTheTabConnectsRunWholeOnceTheShellIsUp) {
    QCoro::Task<std::shared_ptr<TermModel>> connecting =
        logic->createTerm(passwordHost(QStringLiteral("early")), PaneSide::Left);
    const std::shared_ptr<TermModel> typing = logic->state->currentTab(0);
    ASSERT_TRUE(typing);
    typeLine(*typing, QStringLiteral("echo early-$((40+2))"));
    typeLine(*typing, QStringLiteral("echo then-$((6*7))"));
    const auto tab = runTask(std::move(connecting));
    ASSERT_EQ(tab->status.get(), TermStatus::Connected) << screen(*tab).toStdString();
    EXPECT_TRUE(waitForScreen(*tab, QStringLiteral("\nearly-42\n"))) << screen(*tab).toStdString();
    EXPECT_TRUE(waitForScreen(*tab, QStringLiteral("\nthen-42\n"))) << screen(*tab).toStdString();
    EXPECT_FALSE(screen(*tab).contains(QStringLiteral("not found"))) << screen(*tab).toStdString();
}

// A connect that fails drops the held keys and holds none typed into the failed tab: none
// of them runs in the shell that a later reconnect opens.
TEST_F(TermSession, AFailedConnectDropsTheHeldKeysSoThatNoneRunsAfterAReconnect) {
    const auto host =
        sshdHost(QStringLiteral("dropped"), QStringLiteral("not-it"), LoginKind::Password);
    QCoro::Task<std::shared_ptr<TermModel>> connecting = logic->createTerm(host, PaneSide::Left);
    const std::shared_ptr<TermModel> typing = logic->state->currentTab(0);
    ASSERT_TRUE(typing);
    typeLine(*typing, QStringLiteral("echo held-$((40+2))"));
    const auto tab = runTask(std::move(connecting));
    ASSERT_EQ(tab->status.get(), TermStatus::Failed);
    EXPECT_EQ(screen(*tab).section(QStringLiteral("Connect fail: "), 0, 0),
              QStringLiteral("Connected...\nConnected\n"));
    typeLine(*tab, QStringLiteral("echo late-$((40+2))"));

    host->password = qsshd("PASSWORD");
    runTask(tab->reConnect(logic->onDataWritten()));
    ASSERT_TRUE(tab->sshSession) << screen(*tab).toStdString();
    ASSERT_TRUE(runShows(*tab, QStringLiteral("echo fresh-$((40+2))"), QStringLiteral("fresh-42")))
        << screen(*tab).toStdString();
    EXPECT_FALSE(screen(*tab).contains(QStringLiteral("held-"))) << screen(*tab).toStdString();
    EXPECT_FALSE(screen(*tab).contains(QStringLiteral("late-"))) << screen(*tab).toStdString();
}

TEST_F(TermSession, ATabClosedWhileConnectingLeavesNothingBehind) {
    const auto host = passwordHost(QStringLiteral("closing"));
    const int sockets = ssh_test::socketCount();
    QCoro::Task<std::shared_ptr<TermModel>> connecting = logic->createTerm(host, PaneSide::Left);
    const QString id = logic->state->leftCurrentKey.get();
    logic->closeTerm(id);
    const auto tab = runTask(std::move(connecting));
    EXPECT_FALSE(logic->state->leftTabs.contains(id));
    EXPECT_FALSE(tab->sshClient);
    EXPECT_EQ(tab->status.get(), TermStatus::Connected);
    EXPECT_EQ(screen(*tab), QStringLiteral("Connected..."));
    EXPECT_TRUE(ssh_test::waitUntil([&] { return ssh_test::socketCount() <= sockets; }));
}

}  // namespace
