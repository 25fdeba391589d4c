// The loopback sshd answers the three login kinds and gives a pty shell: checked with
// libssh directly, so later failures of our own SSH layer can't be blamed on the peer.

#include "testing/files.h"
#include "testing/peer.h"
#include "testing/sshd_server.h"

#include <libssh/libssh.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using SessionPtr = std::unique_ptr<ssh_session_struct, decltype(&ssh_free)>;

// Opens a session that is connected but not logged in, so each test can try its own login. A
// failed check is recorded and the session returned anyway, which makes the login that follows
// fail too.
SessionPtr connectTo(const testing_support::PeerEnv& sshd) {
    SessionPtr session(ssh_new(), &ssh_free);
    const int port = sshd.getInt("PORT");
    // libssh reads these options through pointers, so the types must fit: int for the port and the
    // switch, long for the timeout in seconds.
    const int no = 0;
    const long timeout = 10;
    ssh_options_set(session.get(), SSH_OPTIONS_HOST, sshd.get("HOST").c_str());
    ssh_options_set(session.get(), SSH_OPTIONS_PORT, &port);
    ssh_options_set(session.get(), SSH_OPTIONS_USER, sshd.get("USER").c_str());
    // Keeps libssh from reading the user's own SSH config, which could change the host, the port
    // or the keys.
    ssh_options_set(session.get(), SSH_OPTIONS_PROCESS_CONFIG, &no);
    ssh_options_set(session.get(), SSH_OPTIONS_TIMEOUT, &timeout);
    // The host key is checked against the list in the server's folder, not the user's own known
    // hosts.
    ssh_options_set(session.get(), SSH_OPTIONS_KNOWNHOSTS,
                    (sshd.get("DIR") + "/known_hosts").c_str());
    EXPECT_EQ(ssh_connect(session.get()), SSH_OK) << ssh_get_error(session.get());
    EXPECT_EQ(ssh_session_is_known_server(session.get()), SSH_KNOWN_HOSTS_OK);
    return session;
}

using testing_support::readFile;

// Opens a pty shell and reads until the prompt arrives; returns what the shell printed.
std::string promptOfShell(ssh_session session, const std::string& command) {
    ssh_channel channel = ssh_channel_new(session);
    EXPECT_EQ(ssh_channel_open_session(channel), SSH_OK);
    // The size is given as 100 columns by 30 rows, while stty prints the rows first: "30 100".
    EXPECT_EQ(ssh_channel_request_pty_size(channel, "xterm-256color", 100, 30), SSH_OK);
    EXPECT_EQ(ssh_channel_request_shell(channel), SSH_OK);
    std::string output;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    bool sent = false;
    while (std::chrono::steady_clock::now() < deadline) {
        // Short reads of 200 ms let the loop look at the deadline even when the shell is silent.
        const int n = ssh_channel_read_timeout(channel, buffer, sizeof buffer, 0, 200);
        if (n > 0) {
            output.append(buffer, n);
        }
        // The search covers all output so far, since a prompt may arrive split over two reads. The
        // command is sent once, after the shell is ready for it.
        if (!sent && output.find("$ ") != std::string::npos) {
            ssh_channel_write(channel, command.data(), command.size());
            sent = true;
        }
        // The terminal echoes the typed command, but callers write the marker as done-mar''ker.
        // The echo therefore does not match; only the shell's own output, with the quotes removed,
        // contains done-marker.
        if (sent && output.find("done-marker") != std::string::npos) {
            break;
        }
        // Checked after the searches, so the text received before the channel failed still counts.
        if (n < 0) {
            break;
        }
    }
    // On a timeout the output so far is returned, and the caller's search for its text fails.
    ssh_channel_close(channel);
    ssh_channel_free(channel);
    return output;
}

TEST(SshPeer, PasswordLoginGivesXtermPtyShell) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    SessionPtr session = connectTo(sshd);
    ASSERT_EQ(ssh_userauth_password(session.get(), nullptr, sshd.get("PASSWORD").c_str()),
              SSH_AUTH_SUCCESS);
    const std::string output =
        promptOfShell(session.get(), "echo term=$TERM size=$(stty size); echo done-mar''ker\n");
    // Proves both settings at once: the terminal type and the window size reached the shell.
    EXPECT_NE(output.find("term=xterm-256color size=30 100"), std::string::npos) << output;
}

TEST(SshPeer, KeyboardInteractiveLoginAnswersEveryRound) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    SessionPtr session = connectTo(sshd);
    int rc = ssh_userauth_kbdint(session.get(), nullptr, nullptr);
    int rounds = 0;
    // SSH_AUTH_INFO means that the server has sent a round of prompts. Each is answered, then the
    // next call submits the answers. A round may have no prompts at all; the inner loop then does
    // nothing and the empty answer is still sent.
    while (rc == SSH_AUTH_INFO) {
        ++rounds;
        for (int i = 0; i < ssh_userauth_kbdint_getnprompts(session.get()); ++i) {
            ssh_userauth_kbdint_setanswer(session.get(), i, sshd.get("PASSWORD").c_str());
        }
        rc = ssh_userauth_kbdint(session.get(), nullptr, nullptr);
    }
    EXPECT_EQ(rc, SSH_AUTH_SUCCESS);
    // Without this, a login that was granted before any prompt would pass as well.
    EXPECT_GE(rounds, 1);
    EXPECT_NE(promptOfShell(session.get(), "echo done-mar''ker\n").find("done-marker"),
              std::string::npos);
}

TEST(SshPeer, PassphraseProtectedKeysFromMemoryLogIn) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    for (const char* file : {"id_ed25519", "id_rsa_pem"}) {
        SCOPED_TRACE(file);
        // The key is read as text and imported from memory, so libssh never opens the key file
        // itself.
        const std::string text = readFile(sshd.get("DIR") + "/" + file);
        ssh_key key = nullptr;
        ASSERT_EQ(ssh_pki_import_privkey_base64(text.c_str(), sshd.get("KEY_PASSPHRASE").c_str(),
                                                nullptr, nullptr, &key),
                  SSH_OK);
        // Each key gets a new session, because one that is already logged in would prove nothing
        // about the second key.
        SessionPtr session = connectTo(sshd);
        EXPECT_EQ(ssh_userauth_publickey(session.get(), nullptr, key), SSH_AUTH_SUCCESS);
        // The import hands the key over to the caller, who frees it once the login no longer needs
        // it.
        ssh_key_free(key);
        EXPECT_NE(promptOfShell(session.get(), "echo done-mar''ker\n").find("done-marker"),
                  std::string::npos);
    }
}

// A second server's extra lines win over the fixture's defaults, and its key logins work
// although its folder (in the test's private one) is closed to the test user.
TEST(SshPeer, SecondServerTakesExtraConfigLines) {
    KORVANE_START_SSHD(second, "KbdInteractiveAuthentication no");
    SessionPtr session = connectTo(second);
    // The refusal is expected: this request makes the server name the methods it accepts, and the
    // list below is filled from that answer.
    ASSERT_EQ(ssh_userauth_none(session.get(), nullptr), SSH_AUTH_DENIED);
    const int methods = ssh_userauth_list(session.get(), nullptr);
    // The methods are bits in one number. The interactive bit must be clear and the password bit
    // still set, so the extra line turned off just the one login kind.
    EXPECT_EQ(methods & SSH_AUTH_METHOD_INTERACTIVE, 0) << methods;
    EXPECT_NE(methods & SSH_AUTH_METHOD_PASSWORD, 0) << methods;
    ssh_key key = nullptr;
    // No passphrase is given, so the import succeeds only for a key stored without one.
    ASSERT_EQ(ssh_pki_import_privkey_file((second.get("DIR") + "/id_nopass").c_str(), nullptr,
                                          nullptr, nullptr, &key),
              SSH_OK);
    EXPECT_EQ(ssh_userauth_publickey(session.get(), nullptr, key), SSH_AUTH_SUCCESS);
    ssh_key_free(key);
    EXPECT_NE(promptOfShell(session.get(), "echo done-mar''ker\n").find("done-marker"),
              std::string::npos);
}

// The test user belongs to every running server: one that stops leaves it to the others.
TEST(SshPeer, AStoppedSecondServerLeavesTheSharedOneItsLogins) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    {
        KORVANE_START_SSHD(second);
        // The test has a point only if both servers use the same user; with two users, stopping
        // one could not affect the other's logins.
        EXPECT_EQ(second.get("USER"), sshd.get("USER"));
    }
    SessionPtr session = connectTo(sshd);
    // The login comes after the block has ended, so it shows the user and the password still work.
    EXPECT_EQ(ssh_userauth_password(session.get(), nullptr, sshd.get("PASSWORD").c_str()),
              SSH_AUTH_SUCCESS);
}

TEST(SshPeer, WrongPassphraseRefusesTheKey) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    const std::string text = readFile(sshd.get("DIR") + "/id_ed25519");
    // Starts as null, so the last check shows that a refused import leaves no key behind to free.
    ssh_key key = nullptr;
    EXPECT_NE(ssh_pki_import_privkey_base64(text.c_str(), "wrong", nullptr, nullptr, &key), SSH_OK);
    EXPECT_EQ(key, nullptr);
}

}  // namespace
