// Host keys against the loopback sshd: an unknown key is put to the user with its SHA-256
// fingerprint and remembered in a file OpenSSH's own client accepts; a changed key, or one
// of another type, is refused before the login starts (the server's log never sees the
// user name).

#include "ssh_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>
#include <filesystem>

namespace {

using namespace ssh_test;

std::string publicKeyOf(const std::string& file) {
    const std::string line = readFile(file);
    return line.substr(0, line.find(' ', line.find(' ') + 1));
}

std::string fingerprintOf(const std::string& publicKeyFile) {
    const std::string line = runShellCommand("ssh-keygen -l -E sha256 -f '" + publicKeyFile + "'");
    const auto start = line.find(' ') + 1;
    return line.substr(start, line.find(' ', start) - start);
}

// A user name that appears in the server's log only if our connection got as far as a login.
QString probeUser() {
    static int counter = 0;
    return QStringLiteral("korvane-probe-%1-%2").arg(getpid()).arg(++counter);
}

TEST(SshHostKey, UnknownKeyIsAskedWithItsFingerprintAndRemembered) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto feedback = ScriptedUiFeedback::install();
    feedback->answerHostKey(true);
    SshConnectOptions options = keyOptions(sshd, "id_nopass", std::nullopt);
    const auto store = std::filesystem::current_path() / "product" / "known_hosts";
    options.knownHostsPath = QString::fromStdString(store.string());
    connected(options);

    const auto asked = feedback->recorded("hostKey");
    ASSERT_EQ(asked.size(), 1);
    const HostKeyQuestion& question = asked[0].hostKey;
    EXPECT_EQ(question.host.toStdString(), sshd.get("HOST"));
    EXPECT_EQ(question.port, sshd.getInt("PORT"));
    const std::string file =
        question.keyType == "ssh-ed25519" ? "host_ed25519.pub" : "host_rsa.pub";
    EXPECT_EQ(question.fingerprint.toStdString(), fingerprintOf(sshd.get("DIR") + "/" + file));

    // OpenSSH's client, strict about host keys, accepts the remembered key.
    const std::string command =
        "ssh -o BatchMode=yes -o StrictHostKeyChecking=yes -o GlobalKnownHostsFile=/dev/null"
        " -o UserKnownHostsFile='" +
        store.string() + "' -i '" + sshd.get("DIR") + "/id_nopass' -p " + sshd.get("PORT") + " " +
        sshd.get("USER") + "@" + sshd.get("HOST") + " echo accepted 2>&1";
    EXPECT_EQ(runShellCommand(command), "accepted\n");

    // Known now: nothing more is asked.
    connected(options);
    EXPECT_EQ(feedback->recorded("hostKey").size(), 1);
}

// The remembered keys are the user's alone, as OpenSSH keeps ~/.ssh, whatever the umask.
TEST(SshHostKey, TheRememberedKeysAndTheirFolderAreTheUsersAlone) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto feedback = ScriptedUiFeedback::install();
    feedback->answerHostKey(true);
    SshConnectOptions options = keyOptions(sshd, "id_nopass", std::nullopt);
    const auto folder = std::filesystem::current_path() / "private-product";
    const auto store = folder / "known_hosts";
    options.knownHostsPath = QString::fromStdString(store.string());
    const mode_t previous = ::umask(022);
    connected(options);
    ::umask(previous);
    struct stat status {};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(store.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(SshHostKey, RefusedUnknownKeyFailsAndIsNotRemembered) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto feedback = ScriptedUiFeedback::install();
    feedback->answerHostKey(false);
    SshConnectOptions options = passwordOptions(sshd);
    const auto store = std::filesystem::current_path() / "refused_known_hosts";
    options.knownHostsPath = QString::fromStdString(store.string());
    SshClient client(options);
    SshError::Kind kind{};
    const QString message = errorOf(client.connectToHost(), &kind);
    EXPECT_EQ(kind, SshError::Kind::HostKey);
    EXPECT_TRUE(message.contains("was not trusted")) << message.toStdString();
    EXPECT_EQ(readFile(store.string()), "");
}

struct MismatchCase {
    const char* name;
    const char* keyType;  // of the key generated for the remembered entry
    const char* messagePart;
};

class HostKeyMismatch : public ::testing::TestWithParam<MismatchCase> {};

TEST_P(HostKeyMismatch, IsRefusedBeforeTheLoginStarts) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    auto feedback = ScriptedUiFeedback::install();
    const auto dir = std::filesystem::current_path();
    const std::string key = (dir / (std::string("remembered_") + GetParam().keyType)).string();
    std::filesystem::remove(key);
    std::filesystem::remove(key + ".pub");
    runShellCommand("ssh-keygen -q -N '' -t " + std::string(GetParam().keyType) + " -f '" + key +
                    "'");
    const std::string store = (dir / "mismatch_known_hosts").string();
    writeFile(store, "[" + sshd.get("HOST") + "]:" + sshd.get("PORT") + " " +
                         publicKeyOf(key + ".pub") + "\n");

    SshConnectOptions options = keyOptions(sshd, "id_nopass", std::nullopt);
    options.user = probeUser();
    options.knownHostsPath = QString::fromStdString(store);
    SshClient client(options);
    SshError::Kind kind{};
    const QString message = errorOf(client.connectToHost(), &kind);
    EXPECT_EQ(kind, SshError::Kind::HostKey);
    EXPECT_TRUE(message.contains(GetParam().messagePart)) << message.toStdString();
    EXPECT_TRUE(feedback->recorded().isEmpty());

    // The same connect with the right key gets to the login, which the server logs under
    // the user's name; the refused one never did.
    SshConnectOptions control = keyOptions(sshd, "id_nopass", std::nullopt);
    control.user = probeUser();
    SshClient controlClient(control);
    errorOf(controlClient.connectToHost());
    const std::string log = sshd.get("LOG");
    EXPECT_TRUE(waitUntil(
        [&] { return readFile(log).find(control.user.toStdString()) != std::string::npos; }));
    EXPECT_EQ(readFile(log).find(options.user.toStdString()), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Ssh, HostKeyMismatch,
                         ::testing::Values(MismatchCase{"Changed", "ed25519", "has changed"},
                                           MismatchCase{"OtherType", "ecdsa", "another type"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
