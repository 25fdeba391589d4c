// Port-forward throughput on the loopback sshd: a local rule of ours against OpenSSH's
// `ssh -N -L` to the same server in the same run, each carrying 1 GiB from a client of this
// machine to a sink behind the server and 1 GiB back from a source there. The server allows
// one cipher only, so both clients use it; it is printed. For ours the longest gap between two
// turns of the event loop during the transfer is reported too. Starts its own sshd with the
// test fixture (needs root). Reports only; the numbers depend on the machine and its load.

#include "core/model/forward_model.h"
#include "core/term/forward/local_forward.h"
#include "platform/ssh/ssh_client.h"

#include "bench_sshd.h"

#include "testing/tcp_peers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint64_t kBytes = uint64_t(1) << 30;
// An AEAD cipher: no MAC is negotiated beside it.
const std::string kCipher = "aes128-gcm@openssh.com";

void sendAll(int fd, uint64_t bytes) {
    static const std::vector<char> block(256 * 1024, 'k');
    while (bytes > 0) {
        const ssize_t n =
            send(fd, block.data(), std::min<uint64_t>(bytes, block.size()), MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        bytes -= uint64_t(n);
    }
}

// Reads to the end; the count.
uint64_t readAll(int fd) {
    std::vector<char> block(256 * 1024);
    uint64_t total = 0;
    ssize_t n = 0;
    while ((n = recv(fd, block.data(), block.size(), 0)) > 0) {
        total += uint64_t(n);
    }
    return total;
}

// The far end behind the server: each connection is either sunk (the client sends) or fed
// (the server side sends), one after another; `done` counts the bytes of the last one.
class FarEnd {
public:
    explicit FarEnd(bool feeds) : _feeds(feeds), _listener(testing_support::listenOn(0, port)) {
        _thread = std::thread([this] {
            while (true) {
                const int fd = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) {
                    return;
                }
                if (_feeds) {
                    sendAll(fd, kBytes);
                    shutdown(fd, SHUT_WR);
                    readAll(fd);
                } else {
                    received = readAll(fd);
                }
                close(fd);
            }
        });
    }
    ~FarEnd() {
        shutdown(_listener, SHUT_RDWR);
        close(_listener);
        _thread.join();
    }

    uint16_t port = 0;
    std::atomic<uint64_t> received{0};

private:
    const bool _feeds;
    const int _listener;
    std::thread _thread;
};

// One transfer through the forward listening on `port`, on a thread of its own while the
// event loop runs; the seconds it took.
double transfer(uint16_t port, bool upload, FarEnd& far) {
    std::atomic<bool> done{false};
    uint64_t moved = 0;
    QElapsedTimer clock;
    clock.start();
    std::thread client([&] {
        const int fd = testing_support::connectTo(port);
        if (fd >= 0) {
            if (upload) {
                sendAll(fd, kBytes);
                shutdown(fd, SHUT_WR);
                readAll(fd);
            } else {
                moved = readAll(fd);
            }
            close(fd);
        }
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    client.join();
    if (upload) {
        // The sink has the last byte once the far side of the forward closed it.
        while (far.received.load() < kBytes && clock.elapsed() < 600000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        moved = far.received.exchange(0);
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (moved != kBytes) {
        std::fprintf(stderr, "forward_bench: moved %llu of %llu bytes\n",
                     static_cast<unsigned long long>(moved),
                     static_cast<unsigned long long>(kBytes));
    }
    return seconds;
}

// MiB/s of each client and direction, and our longest event-loop gap, for the summary.
struct Figures {
    double korvane = 0;
    double openSsh = 0;
    qint64 longestGapMs = 0;
};
std::map<std::string, Figures>& figures() {
    static std::map<std::string, Figures> values;
    return values;
}

double mebibytesPerSecond(double seconds) {
    return double(kBytes) / double(1 << 20) / seconds;
}

void Korvane(benchmark::State& state, bool upload) {
    auto client = std::make_shared<SshClient>(bench::passwordLogin());
    bool connected = false;
    [](std::shared_ptr<SshClient> c, bool& up) -> QCoro::Task<> {
        co_await c->connectToHost();
        up = true;
    }(client, connected);
    while (!connected) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    FarEnd far(!upload);
    const uint16_t port = testing_support::freePort();
    LocalForward forward([client] { return client; }, nullptr);
    forward.listen(ForwardModel(QStringLiteral("bench"), QString(), QString(),
                                ForwardModel::kLocalForward, QStringLiteral("127.0.0.1"),
                                QString::number(port), QStringLiteral("127.0.0.1"),
                                QString::number(far.port)));
    // The longest wait between two turns of the event loop while the data flows.
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longest = std::max(longest, sinceTick.restart()); });
    Figures& entry = figures()[upload ? "upload" : "download"];
    for (auto _ : state) {
        sinceTick.start();
        tick.start(1);
        const double seconds = transfer(port, upload, far);
        tick.stop();
        state.SetIterationTime(seconds);
        entry.korvane = mebibytesPerSecond(seconds);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kBytes));
    entry.longestGapMs = longest;
    client->close();
}

void OpenSsh(benchmark::State& state, bool upload) {
    FarEnd far(!upload);
    const uint16_t port = testing_support::freePort();
    const pid_t ssh = fork();
    if (ssh == 0) {
        const std::string forward = std::to_string(port) + ":127.0.0.1:" + std::to_string(far.port);
        const std::string knownHosts = "UserKnownHostsFile=" + bench::sshd("DIR") + "/known_hosts";
        const std::string key = bench::sshd("DIR") + "/id_nopass";
        const std::string target = bench::sshd("USER") + "@127.0.0.1";
        execlp("ssh", "ssh", "-N", "-c", kCipher.c_str(), "-o", "BatchMode=yes", "-o",
               knownHosts.c_str(), "-o", "GlobalKnownHostsFile=/dev/null", "-o",
               "ExitOnForwardFailure=yes", "-i", key.c_str(), "-p", bench::sshd("PORT").c_str(),
               "-L", forward.c_str(), target.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Ready once its listener answers; the probe's empty connection reaches the far end too.
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int fd = testing_support::connectTo(port);
        if (fd >= 0) {
            close(fd);
            break;
        }
        usleep(50000);
    }
    for (auto _ : state) {
        const double seconds = transfer(port, upload, far);
        state.SetIterationTime(seconds);
        figures()[upload ? "upload" : "download"].openSsh = mebibytesPerSecond(seconds);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kBytes));
    kill(ssh, SIGTERM);
    waitpid(ssh, nullptr, 0);
}

BENCHMARK_CAPTURE(Korvane, upload, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK_CAPTURE(OpenSsh, upload, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK_CAPTURE(Korvane, download, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK_CAPTURE(OpenSsh, download, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!bench::startSshd("forward-bench", kCipher)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [direction, entry] : figures()) {
        std::printf(
            "%-8s ours %7.1f MiB/s, ssh -L %7.1f MiB/s, ratio %5.1f %%, longest "
            "event-loop gap %lld ms\n",
            direction.c_str(), entry.korvane, entry.openSsh,
            entry.openSsh > 0 ? 100.0 * entry.korvane / entry.openSsh : 0.0,
            static_cast<long long>(entry.longestGapMs));
    }
    bench::stopSshd();
    return 0;
}
