// Port-forward throughput on the loopback sshd: a local rule of ours against OpenSSH's
// `ssh -N -L` to the same server in the same run, each carrying 1 GiB from a client of this
// machine to a sink behind the server and 1 GiB back from a source there. The server allows
// one cipher only, so both clients use it: aes128-gcm@openssh.com, or the one given as
// --cipher=<name>. Both forwards are up before timing: OpenSSH's start and login (until its
// listener answers) are timed apart and left out of its rate. For ours the longest gap between
// two turns of the event loop during the transfer is reported too. The two take turns for
// three rounds each way, and the best rate of each counts. Starts its own sshd with the test
// fixture (needs root). Reports only; the numbers depend on the machine and its load.

#include "core/model/records/forward_model.h"
#include "core/term/forward/local_forward.h"
#include "platform/ssh/ssh_client.h"
#include "platform/startup/tuned_copies.h"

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
std::string& cipher() {
    static std::string name;
    return name;
}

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
// (the server side sends), one after another; `received` counts the bytes of the last one sunk.
class FarEnd {
public:
    explicit FarEnd(bool feeds) : _feeds(feeds), _listener(testing_support::listenOn(0, port)) {
        _thread = std::thread([this] {
            bench::moveToServerCores();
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
                    ++sunk;
                    bench::wakeEventLoop();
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
    // Connections sunk to their end.
    std::atomic<int> sunk{0};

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
    const int sunkBefore = far.sunk.load();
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
        bench::wakeEventLoop();
    });
    bench::spinUntil([&] { return done.load(); });
    client.join();
    if (upload) {
        // The sink has the last byte once the far side of the forward closed it.
        bench::spinUntil([&] { return far.sunk.load() > sunkBefore; });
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

// MB/s of each client and direction, ssh's login and our longest event-loop gap, for the
// summary.
struct Figures {
    double korvane = 0;
    double openSsh = 0;
    qint64 openSshLoginMs = 0;
    qint64 longestGapMs = 0;
};
std::map<std::string, Figures> figuresOf;

void Korvane(benchmark::State& state, bool upload) {
    auto client = std::make_shared<SshClient>(bench::passwordLogin());
    bool connected = false;
    [](std::shared_ptr<SshClient> c, bool& up) -> QCoro::Task<> {
        co_await c->connectToHost();
        up = true;
    }(client, connected);
    bench::spinUntil([&] { return connected; });
    FarEnd far(!upload);
    const uint16_t port = testing_support::freePort();
    LocalForward forward([client] { return client; }, nullptr);
    forward.listen(ForwardModel(QStringLiteral("bench"), QString(), QString(),
                                ForwardModel::kLocalForward, QStringLiteral("127.0.0.1"),
                                QString::number(port), QStringLiteral("127.0.0.1"),
                                QString::number(far.port)));
    Figures& entry = figuresOf[upload ? "upload" : "download"];
    for (auto _ : state) {
        const bench::EventLoopGaps gaps;
        const double seconds = transfer(port, upload, far);
        entry.longestGapMs = std::max(entry.longestGapMs, gaps.longestMs());
        state.SetIterationTime(seconds);
        entry.korvane = std::max(entry.korvane, bench::megabytesPerSecond(kBytes, seconds));
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kBytes));
    client->close();
}

void OpenSsh(benchmark::State& state, bool upload) {
    FarEnd far(!upload);
    const uint16_t port = testing_support::freePort();
    QElapsedTimer login;
    login.start();
    const pid_t ssh = fork();
    if (ssh == 0) {
        const std::string forward = std::to_string(port) + ":127.0.0.1:" + std::to_string(far.port);
        const std::string knownHosts = "UserKnownHostsFile=" + bench::sshd("DIR") + "/known_hosts";
        const std::string key = bench::sshd("DIR") + "/id_nopass";
        const std::string target = bench::sshd("USER") + "@127.0.0.1";
        execlp("ssh", "ssh", "-N", "-c", cipher().c_str(), "-o", "BatchMode=yes", "-o",
               knownHosts.c_str(), "-o", "GlobalKnownHostsFile=/dev/null", "-o",
               "ExitOnForwardFailure=yes", "-i", key.c_str(), "-p", bench::sshd("PORT").c_str(),
               "-L", forward.c_str(), target.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Ready once its listener answers, which it opens after the login; the probe's empty
    // connection reaches the far end too.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int fd = testing_support::connectTo(port);
        if (fd >= 0) {
            close(fd);
            break;
        }
        usleep(10000);
    }
    Figures& entry = figuresOf[upload ? "upload" : "download"];
    entry.openSshLoginMs = std::max(entry.openSshLoginMs, login.elapsed());
    for (auto _ : state) {
        const double seconds = transfer(port, upload, far);
        state.SetIterationTime(seconds);
        entry.openSsh = std::max(entry.openSsh, bench::megabytesPerSecond(kBytes, seconds));
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kBytes));
    kill(ssh, SIGTERM);
    waitpid(ssh, nullptr, 0);
}

// The contenders take turns, so that a change of the machine's load falls on both.
void registerAll() {
    for (const bool upload : {true, false}) {
        const std::string direction = upload ? "upload" : "download";
        for (int round = 1; round <= bench::kRounds; ++round) {
            const std::string suffix = "/" + direction + "/round:" + std::to_string(round);
            benchmark::RegisterBenchmark(("Korvane" + suffix).c_str(),
                                         [upload](benchmark::State& s) { Korvane(s, upload); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->UseManualTime();
            benchmark::RegisterBenchmark(("OpenSsh" + suffix).c_str(),
                                         [upload](benchmark::State& s) { OpenSsh(s, upload); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->UseManualTime();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Our client copies as the application does.
    relaunchWithTunedCopies(argv);
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    cipher() = bench::cipherOption(argc, argv);
    if (!bench::takeServerCores(argc, argv) || !bench::startSshd("forward-bench", cipher())) {
        return 1;
    }
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%-9s %9s %9s %7s %11s %9s\n", "MB/s", "ours", "ssh -L", "ours/", "ssh login",
                "ours gap");
    for (const char* direction : {"upload", "download"}) {
        const Figures& entry = figuresOf[direction];
        std::printf("%-9s %9.1f %9.1f %6.2fx %8lld ms %6lld ms\n", direction, entry.korvane,
                    entry.openSsh, entry.openSsh > 0 ? entry.korvane / entry.openSsh : 0.0,
                    static_cast<long long>(entry.openSshLoginMs),
                    static_cast<long long>(entry.longestGapMs));
    }
    std::printf(
        "the best of %d rounds; ssh's login is left out of its rate; the gap is the longest "
        "wait of our event loop\n",
        bench::kRounds);
    bench::stopSshd();
    return 0;
}
