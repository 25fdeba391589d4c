// The window a channel grants the server, on the loopback sshd through a relay that holds every
// byte for part of a round trip. The server may send only what the window lets it: once the
// local side stops taking bytes, what the server still sends is the window it held at that
// moment, counted by the kernel on the connection's socket. While the reader keeps up the
// window grows past the 2 MiB a server's own window holds; once it stops, nothing more is
// granted, so what the server sends then stays within the bound of one channel.

#include "relay_link.h"
#include "ssh_test_support.h"

#include "testing/tcp_peers.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace {

using namespace ssh_test;

constexpr qint64 kMiB = 1 << 20;
// Enough of a round trip for the window to be what holds a channel back on loopback.
constexpr int kRoundTripMs = 30;
// What the reader takes before it stops: many round trips' worth.
constexpr qint64 kReadFirst = 64 * kMiB;
// The window a server's own window holds (OpenSSH's 2 MiB), and the most one channel grants.
constexpr qint64 kServerWindow = 2 * kMiB;
constexpr qint64 kChannelBound = 64 * kMiB;
// What a forward may hold between the channel and its socket beyond the window: its megabyte.
constexpr qint64 kLinkHeld = 1 * kMiB;

// A far side that writes zeros to the one connection it accepts until that connection fails.
class EndlessSource {
public:
    EndlessSource() {
        _listener = testing_support::listenOn(0, _port);
        if (_listener < 0) {
            throw std::runtime_error("cannot listen");
        }
        _writer = std::thread([this] {
            _connection = accept(_listener, nullptr, nullptr);
            static const char zeros[64 * 1024] = {};
            while (_connection >= 0 && send(_connection, zeros, sizeof zeros, MSG_NOSIGNAL) > 0) {
            }
        });
    }
    ~EndlessSource() {
        shutdown(_listener, SHUT_RDWR);
        if (_connection >= 0) {
            shutdown(_connection, SHUT_RDWR);
        }
        _writer.join();
        if (_connection >= 0) {
            close(_connection);
        }
        close(_listener);
    }
    uint16_t port() const { return _port; }

private:
    int _listener = -1;
    std::atomic<int> _connection{-1};
    uint16_t _port = 0;
    std::thread _writer;
};

// The bytes the kernel has received on this process's TCP connection to `port`.
qint64 receivedFrom(uint16_t port) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int descriptor = std::stoi(entry.path().filename().string());
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
            peer.sin_family != AF_INET || ntohs(peer.sin_port) != port) {
            continue;
        }
        tcp_info info{};
        socklen_t size = sizeof info;
        if (getsockopt(descriptor, IPPROTO_TCP, TCP_INFO, &info, &size) == 0) {
            return qint64(info.tcpi_bytes_received);
        }
    }
    return -1;
}

// Waits until `count` has not moved for half a second, and returns it.
qint64 settled(const std::function<qint64()>& count) {
    qint64 last = count();
    QElapsedTimer still;
    still.start();
    waitUntil(
        [&] {
            const qint64 now = count();
            if (now != last) {
                last = now;
                still.restart();
            }
            return still.elapsed() >= 500;
        },
        60000);
    return last;
}

// The local side of a forward: reads its end of a socket pair while told to, then leaves the
// bytes in the socket; drain() takes the rest.
class StoppingReader {
public:
    explicit StoppingReader(int descriptor) : _descriptor(descriptor) {
        _thread = std::thread([this] {
            char buffer[64 * 1024];
            while (_reading) {
                const ssize_t n = read(_descriptor, buffer, sizeof buffer);
                if (n <= 0) {
                    break;
                }
                _taken += n;
            }
        });
    }
    ~StoppingReader() {
        stop();
        close(_descriptor);
    }
    qint64 taken() const { return _taken; }
    // Stops reading after the read in hand.
    void stop() {
        _reading = false;
        if (_thread.joinable()) {
            _thread.join();
        }
    }
    void drain() {
        fcntl(_descriptor, F_SETFL, fcntl(_descriptor, F_GETFL) | O_NONBLOCK);
        char buffer[64 * 1024];
        for (ssize_t n; (n = read(_descriptor, buffer, sizeof buffer)) > 0;) {
            _taken += n;
        }
    }

private:
    int _descriptor;
    std::atomic<bool> _reading{true};
    std::atomic<qint64> _taken{0};
    std::thread _thread;
};

struct StoppedReader {
    const char* name;
    // The channel's output goes to a socket of this machine whose reader stops, or to the
    // channel's own reader, which pauses it.
    bool forwarded;
};

void PrintTo(const StoppedReader& reader, std::ostream* out) {
    *out << reader.name;
}

class SshWindow : public ::testing::TestWithParam<StoppedReader> {};

TEST_P(SshWindow, GrowsWhileTheReaderKeepsUpAndStopsWithIt) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    // The relay's process starts before this one has the connection's threads.
    bench::DelayRelay relay(uint16_t(sshd.getInt("PORT")), kRoundTripMs, std::nullopt);
    EndlessSource source;
    auto client = connected(throughRelay(passwordOptions(sshd), relay));
    auto channel = await(client->openDirectTcpip(
        QStringLiteral("127.0.0.1"), source.port(),
        GetParam().forwarded ? ChannelOutput::Held : ChannelOutput::Delivered));
    const auto sent = [&] { return receivedFrom(relay.port()); };
    ASSERT_GE(sent(), 0);

    qint64 delivered = 0;
    QObject::connect(channel.get(), &SshChannel::received,
                     [&](const QByteArray& chunk) { delivered += chunk.size(); });
    std::unique_ptr<StoppingReader> reader;
    if (GetParam().forwarded) {
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        channel->carry(ends[0], {});
        reader = std::make_unique<StoppingReader>(ends[1]);
    }
    const auto taken = [&] { return reader ? reader->taken() : delivered; };
    ASSERT_TRUE(waitUntil([&] { return taken() >= kReadFirst; }, 60000)) << taken();

    const qint64 sentBefore = sent();
    const qint64 takenBefore = taken();
    if (reader) {
        reader->stop();
    } else {
        channel->pause();
    }
    const qint64 sentAfter = settled(sent) - sentBefore;
    if (reader) {
        reader->drain();
    }
    const qint64 takenAfter = taken() - takenBefore;

    // What came after the stop and is still held on our side: the window of that moment.
    EXPECT_GT(sentAfter - takenAfter, kServerWindow + kLinkHeld)
        << sentAfter << " bytes sent after the stop, " << takenAfter << " of them taken";
    // Beyond the bound: the link's megabyte, the grants already on their way at the stop, and
    // what the SSH packets add to the bytes they carry.
    EXPECT_LE(sentAfter, kChannelBound + kLinkHeld + kServerWindow)
        << sentAfter << " bytes sent after the stop";
    EXPECT_TRUE(client->isConnected());
}

INSTANTIATE_TEST_SUITE_P(Readers, SshWindow,
                         ::testing::Values(StoppedReader{"Paused", false},
                                           StoppedReader{"ForwardNotRead", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// On the long link a download keeps many more reads in flight than on loopback, and an upload
// as many writes as the server's window holds: both files arrive whole and in order, a short
// last read included.
TEST(SftpOnALongLink, UploadAndDownloadAreByteIdentical) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    bench::DelayRelay relay(uint16_t(sshd.getInt("PORT")), kRoundTripMs, std::nullopt);
    const std::string dir = sshd.get("HOME_DIR") + "/long-link-" + std::to_string(getpid());
    runShellCommand("rm -rf '" + dir + "' && install -d -o '" + sshd.get("USER") + "' '" + dir +
                    "'");
    std::string content(48 * kMiB + 12345, '\0');
    std::mt19937 generator{7};
    for (char& c : content) {
        c = char(generator());
    }
    const std::string local = (std::filesystem::current_path() / "long-link-original").string();
    writeFile(local, content);
    auto client = connected(throughRelay(passwordOptions(sshd), relay));
    auto sftp = await(client->openSftp());

    auto upload =
        await(sftp->upload(QString::fromStdString(local), QString::fromStdString(dir + "/copy")));
    await(upload->waitForFinished());
    EXPECT_TRUE(readFile(dir + "/copy") == content);

    const std::string back = (std::filesystem::current_path() / "long-link-back").string();
    auto download =
        await(sftp->download(QString::fromStdString(dir + "/copy"), QString::fromStdString(back)));
    await(download->waitForFinished());
    EXPECT_TRUE(readFile(back) == content);
    runShellCommand("rm -rf '" + dir + "'");
}

}  // namespace
