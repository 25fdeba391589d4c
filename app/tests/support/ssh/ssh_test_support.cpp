/*
 * Builds login options from the values the sshd fixture publishes, drives the client on the test's
 * own event loop, and counts this process's threads and sockets through /proc. The waits here and
 * in the header's `await` go through `waitUntil`, which keeps the loop turning so that signals and
 * coroutines can proceed.
 */
#include "ssh_test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ssh_test {

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

SshConnectOptions passwordOptions(const testing_support::PeerEnv& sshd) {
    const auto knownHosts = std::filesystem::current_path() / "known_hosts";
    // Each call replaces the copy, so host keys added to it by an earlier connection are gone, and
    // the fixture's own file stays as it was.
    std::filesystem::copy_file(sshd.get("DIR") + "/known_hosts", knownHosts,
                               std::filesystem::copy_options::overwrite_existing);
    SshConnectOptions options;
    options.host = QString::fromStdString(sshd.get("HOST"));
    options.port = sshd.getInt("PORT");
    options.user = QString::fromStdString(sshd.get("USER"));
    options.knownHostsPath = QString::fromStdString(knownHosts.string());
    options.login.method = SshLogin::Method::Password;
    options.login.password = QString::fromStdString(sshd.get("PASSWORD"));
    return options;
}

SshConnectOptions keyOptions(const testing_support::PeerEnv& sshd, const std::string& keyFile,
                             std::optional<QString> passphrase) {
    SshConnectOptions options = passwordOptions(sshd);
    options.login.method = SshLogin::Method::PrivateKey;
    // The options began as a password login; clearing this leaves the key as their sole
    // credential.
    options.login.password.clear();
    options.login.keys = {SshPrivateKeyText{
        QString::fromStdString(readFile(sshd.get("DIR") + "/" + keyFile)), passphrase}};
    return options;
}

std::unique_ptr<SshClient> connected(SshConnectOptions options) {
    auto client = std::make_unique<SshClient>(std::move(options));
    try {
        await(client->connectToHost());
    } catch (const SshError& error) {
        // The failure is not fatal and the client is still returned, so the caller's next steps
        // run on an unconnected client. Exceptions other than `SshError`, such as the timeout from
        // `await`, pass through.
        ADD_FAILURE() << "connect failed: " << error.what();
    }
    return client;
}

// Looks again after every event rather than sleeping between looks, as QTest::qWaitFor does:
// on a busy machine each of its sleeps grows, and a test of many short exchanges took
// minutes. The tick wakes it for conditions that no event of this thread tells of.
bool waitUntil(const std::function<bool()>& done, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    QTimer tick;
    tick.start(5);
    while (!done()) {
        if (deadline.hasExpired()) {
            // One last look, since the condition may have come true after the loop's test. With 0
            // milliseconds, `done` is asked twice and no event is handled.
            return done();
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // `processEvents` alone leaves objects given to `deleteLater` alive, and a condition that
        // waits for their end would time out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// The handlers hold a plain `this`, so the collector must stay in place and outlive the channel's
// signals. Data that arrived before it was built is not in it.
Collector::Collector(SshChannel& channel) {
    QObject::connect(&channel, &SshChannel::received,
                     [this](const QByteArray& chunk) { output += chunk; });
    QObject::connect(&channel, &SshChannel::receivedError,
                     [this](const QByteArray& chunk) { errorOutput += chunk; });
    QObject::connect(&channel, &SshChannel::remoteEof, [this] { remoteEof = true; });
    QObject::connect(&channel, &SshChannel::closed, [this] { closed = true; });
}

// Searches all output so far, so text split between two chunks is found and text already received
// matches at once. Error output is not searched.
bool Collector::waitFor(const QByteArray& text, int milliseconds) {
    return waitUntil([&] { return output.contains(text); }, milliseconds);
}

int workerThreadCount() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        // A thread that ends between the listing and this read gives no line and is not counted.
        if (std::getline(comm, name) && name == kWorkerThreadName) {
            ++count;
        }
    }
    return count;
}

int socketCount() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // The error code keeps a descriptor closed since the listing from throwing. Socket links
        // read like "socket:[12345]", hence the prefix test below.
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.string().rfind("socket:", 0) == 0) {
            ++count;
        }
    }
    return count;
}

}  // namespace ssh_test
