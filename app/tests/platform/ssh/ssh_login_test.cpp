// The three login kinds against the loopback OpenSSH sshd, and the refusals a user sees.

#include "ssh_test_support.h"

#include "testing/sshd_server.h"

#include <gtest/gtest.h>

namespace {

using namespace ssh_test;

// Runs real connects against an OpenSSH server and checks both how they succeed and how they fail.
// Two parameterized suites take tables of cases: one expects a login that can run a command, the
// other an error of a given kind with a given piece of text. Each case builds its connect options
// from the running server's settings, usually by taking options that work and changing one thing.
// Two separate tests cover keyboard-interactive logins: one where the password has to be asked
// for, and one against a server that has that method switched off. Scripted feedback stands in for
// the user and records what was asked.
struct LoginCase {
    const char* name;
    // A function rather than ready options, because the case tables are built before a test has
    // the server's settings; the test body calls it with them.
    std::function<SshConnectOptions(const testing_support::PeerEnv&)> options;
};

class Logins : public ::testing::TestWithParam<LoginCase> {};

// The remote shell expands $USER, so the output shows which account the session runs as. printf
// adds no newline, which lets the comparison be exact. The last check fails the case if the
// connect put any question to the user, so every login here must succeed from its options alone.
TEST_P(Logins, LogInAndRunACommand) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto feedback = ScriptedUiFeedback::install();
    auto client = connected(GetParam().options(sshd));
    ASSERT_TRUE(client->isConnected());
    const SshExecResult result = await(client->exec(QStringLiteral("printf %s \"$USER\"")));
    EXPECT_EQ(result.output.toStdString(), sshd.get("USER"));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(feedback->recorded().isEmpty()) << feedback->summary().join('\n').toStdString();
}

QString passphraseOf(const testing_support::PeerEnv& sshd) {
    return QString::fromStdString(sshd.get("KEY_PASSPHRASE"));
}

// The last argument turns each case's name into the test's name, so names must be unique and hold
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Ssh, Logins,
    ::testing::Values(
        LoginCase{"Password", [](const auto& sshd) { return passwordOptions(sshd); }},
        LoginCase{
            "OpenSshKeyWithPassphrase",
            [](const auto& sshd) { return keyOptions(sshd, "id_ed25519", passphraseOf(sshd)); }},
        LoginCase{
            "PemRsaKeyWithPassphrase",
            [](const auto& sshd) { return keyOptions(sshd, "id_rsa_pem", passphraseOf(sshd)); }},
        LoginCase{"KeyWithoutPassphrase",
                  [](const auto& sshd) { return keyOptions(sshd, "id_nopass", std::nullopt); }},
        // Windows line ends and blank lines around the text read as the plain text.
        LoginCase{"KeyTextWithWindowsLineEndsAndBlanks",
                  [](const auto& sshd) {
                      SshConnectOptions options = keyOptions(sshd, "id_nopass", std::nullopt);
                      QString& text = options.login.keys[0].text;
                      // text refers into options, so this changes the key that is returned. The
                      // replace edits it in place before the blank lines are added around it:
                      // "A\nB\n" becomes "\r\n  \r\nA\r\nB\r\n  \r\n".
                      text = "\r\n  \r\n" + text.replace('\n', QStringLiteral("\r\n")) + "  \r\n";
                      return options;
                  }},
        // The first key is refused by the server, the second one logs in.
        LoginCase{"SecondKeyAfterARefusedOne",
                  [](const auto& sshd) {
                      SshConnectOptions options = keyOptions(sshd, "id_nopass", std::nullopt);
                      // Moves id_nopass from index 0 to index 1, so the login succeeds only if a
                      // refused key does not end the attempt.
                      options.login.keys.prepend(
                          {QString::fromStdString(readFile(sshd.get("DIR") + "/id_unknown")),
                           std::nullopt});
                      return options;
                  }},
        LoginCase{"KeyboardInteractiveWithThePassword",
                  [](const auto& sshd) {
                      SshConnectOptions options = passwordOptions(sshd);
                      // The password stays in the options, so the server's prompt has to be
                      // answered from there; asking the user would fail the suite's check for no
                      // questions.
                      options.login.method = SshLogin::Method::KeyboardInteractive;
                      return options;
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SshLogin, KeyboardInteractiveAsksOnceForAMissingPasswordAndReportsIt) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto feedback = ScriptedUiFeedback::install();
    const QString password = QString::fromStdString(sshd.get("PASSWORD"));
    feedback->answerSecret(password);
    SshConnectOptions options = passwordOptions(sshd);
    options.login.method = SshLogin::Method::KeyboardInteractive;
    // With no stored password the prompt must go to the user, where the scripted answer is
    // waiting.
    options.login.password.clear();
    SshClient client(options);
    const SshLoginOutcome outcome = await(client.connectToHost());
    // A password typed during the login comes back in the outcome, so the caller can learn it.
    EXPECT_EQ(outcome.typedPassword, password);
    const auto asked = feedback->recorded("secret");
    // Stops the test here if nothing was asked, since the checks below read the first entry.
    ASSERT_EQ(asked.size(), 1);
    // PAM's prompt, masked.
    EXPECT_TRUE(asked[0].prompt.prompt.contains("Password"))
        << asked[0].prompt.prompt.toStdString();
    EXPECT_FALSE(asked[0].prompt.echo);
    EXPECT_TRUE(client.isConnected());
}

// A server that takes passwords only as a password login, not through keyboard-interactive:
// a keyboard-interactive host logs in there with its password, and a wrong one is refused.
TEST(SshLogin, KeyboardInteractiveFallsBackToAPasswordLogin) {
    // Starts a server of its own, because the setting must differ from the one the other tests
    // use.
    KORVANE_START_SSHD(sshd, "KbdInteractiveAuthentication no");
    auto feedback = ScriptedUiFeedback::install();
    SshConnectOptions options = passwordOptions(sshd);
    options.login.method = SshLogin::Method::KeyboardInteractive;
    SshClient client(options);
    await(client.connectToHost());
    EXPECT_TRUE(client.isConnected());
    // The fallback uses the password already in the options and asks nothing.
    EXPECT_TRUE(feedback->recorded("secret").isEmpty());

    // Changes only the local options; the second client is built from them, while the first was
    // built with the right password.
    options.login.password = QStringLiteral("not-the-password");
    SshClient refused(options);
    SshError::Kind kind{};
    const QString message = errorOf(refused.connectToHost(), &kind);
    EXPECT_EQ(kind, SshError::Kind::Authentication) << message.toStdString();
    EXPECT_TRUE(message.contains("the password was rejected")) << message.toStdString();
}

struct RefusalCase {
    const char* name;
    std::function<SshConnectOptions(const testing_support::PeerEnv&)> options;
    SshError::Kind kind;
    const char* messagePart;
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

// errorOf gives back the message and fills in kind. Both are compared, since one kind covers
// several causes: a rejected password and an unaccepted key are both Authentication and differ
// only in their text.
TEST_P(Refusals, FailWithAClearError) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto feedback = ScriptedUiFeedback::install();
    SshClient client(GetParam().options(sshd));
    SshError::Kind kind{};
    const QString message = errorOf(client.connectToHost(), &kind);
    EXPECT_EQ(kind, GetParam().kind) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().messagePart)))
        << message.toStdString();
    EXPECT_FALSE(client.isConnected());
}

INSTANTIATE_TEST_SUITE_P(
    Ssh, Refusals,
    ::testing::Values(
        RefusalCase{"WrongPassword",
                    [](const auto& sshd) {
                        SshConnectOptions options = passwordOptions(sshd);
                        options.login.password = QStringLiteral("not-the-password");
                        return options;
                    },
                    SshError::Kind::Authentication, "the password was rejected"},
        RefusalCase{"WrongPassphrase",
                    [](const auto& sshd) {
                        // The same key file logs in with the right passphrase in the other suite.
                        // The failure is reported as KeyParse, not Authentication, because the key
                        // cannot be decrypted.
                        return keyOptions(sshd, "id_ed25519", QStringLiteral("wrong"));
                    },
                    SshError::Kind::KeyParse, "wrong passphrase"},
        RefusalCase{"KeyTheServerDoesNotKnow",
                    [](const auto& sshd) { return keyOptions(sshd, "id_unknown", std::nullopt); },
                    SshError::Kind::Authentication, "the key was not accepted"},
        RefusalCase{"UnparsableKeyText",
                    [](const auto& sshd) {
                        SshConnectOptions options = keyOptions(sshd, "id_nopass", std::nullopt);
                        options.login.keys[0].text = QStringLiteral("not a key at all");
                        return options;
                    },
                    SshError::Kind::KeyParse, "not a PEM or OpenSSH private key"},
        RefusalCase{"NothingListens",
                    [](const auto& sshd) {
                        SshConnectOptions options = passwordOptions(sshd);
                        // Relies on nothing listening on port 1 of the server's host, so the
                        // connect fails at the socket, before any SSH exchange.
                        options.port = 1;
                        return options;
                    },
                    SshError::Kind::Socket, "Cannot connect to 127.0.0.1:1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
