// Port-forward throughput to the loopback sshd: a local rule of ours against OpenSSH's
// `ssh -N -L` to the same server in the same run, each carrying the same bytes from a client
// of this machine to a sink behind the server and back from a source there, directly or
// through a relay that stands for a long link (--rtt-ms, --size-mb: see ssh_bench.h). The
// server allows one cipher only, so both clients use it. Both forwards are up before timing:
// OpenSSH's start and login (until its listener answers) are timed apart and left out of its
// rate. Starts its own sshd with the test fixture (needs root). Reports only; the numbers
// depend on the machine and its load.

#include "core/model/records/forward_model.h"
#include "core/term/forward/local_forward.h"
#include "platform/ssh/ssh_client.h"

#include "ssh_bench.h"

#include "testing/tcp_peers.h"

#include <QElapsedTimer>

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

using bench::Link;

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
// (the server side sends `bytes`), one after another; `received` counts the bytes of the last
// one sunk.
class FarEnd {
public:
    FarEnd(bool feeds, uint64_t bytes)
        : _feeds(feeds), _bytes(bytes), _listener(testing_support::listenOn(0, port)) {
        _thread = std::thread([this] {
            bench::moveToServerCores();
            while (true) {
                const int fd = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) {
                    return;
                }
                if (_feeds) {
                    sendAll(fd, _bytes);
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
    const uint64_t _bytes;
    const int _listener;
    std::thread _thread;
};

// One transfer of `bytes` through the forward listening on `port`, on a thread of its own
// while the event loop runs; the seconds it took.
double transfer(uint16_t port, uint64_t bytes, bool upload, FarEnd& far) {
    std::atomic<bool> done{false};
    uint64_t moved = 0;
    const int sunkBefore = far.sunk.load();
    QElapsedTimer clock;
    clock.start();
    std::thread client([&] {
        const int fd = testing_support::connectTo(port);
        if (fd >= 0) {
            if (upload) {
                sendAll(fd, bytes);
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
    if (moved != bytes) {
        std::fprintf(stderr, "forward_bench: moved %llu of %llu bytes\n",
                     static_cast<unsigned long long>(moved),
                     static_cast<unsigned long long>(bytes));
    }
    return seconds;
}

// How long ssh took on each link and direction until its listener answered, for the summary.
std::map<std::pair<std::string, bool>, qint64>& openSshLoginMs() {
    static std::map<std::pair<std::string, bool>, qint64> times;
    return times;
}

void Korvane(benchmark::State& state, const Link& link, bool upload) {
    auto client = std::make_shared<SshClient>(bench::passwordLogin(link.port));
    bool connected = false;
    [](std::shared_ptr<SshClient> c, bool& up) -> QCoro::Task<> {
        co_await c->connectToHost();
        up = true;
    }(client, connected);
    bench::spinUntil([&] { return connected; });
    FarEnd far(!upload, link.bytes);
    const uint16_t port = testing_support::freePort();
    LocalForward forward([client] { return client; }, nullptr);
    forward.listen(ForwardModel(QStringLiteral("bench"), QString(), QString(),
                                ForwardModel::kLocalForward, QStringLiteral("127.0.0.1"),
                                QString::number(port), QStringLiteral("127.0.0.1"),
                                QString::number(far.port)));
    bench::Figures& entry = bench::figures(link, upload, "ours");
    for (auto _ : state) {
        state.SetIterationTime(
            bench::timeOurs(entry, link.bytes, [&] { transfer(port, link.bytes, upload, far); }));
    }
    state.SetBytesProcessed(int64_t(state.iterations() * link.bytes));
    client->close();
}

void OpenSsh(benchmark::State& state, const Link& link, bool upload) {
    FarEnd far(!upload, link.bytes);
    const uint16_t port = testing_support::freePort();
    QElapsedTimer login;
    login.start();
    const pid_t ssh = fork();
    if (ssh == 0) {
        const std::string forward = std::to_string(port) + ":127.0.0.1:" + std::to_string(far.port);
        const std::string knownHosts = "UserKnownHostsFile=" + bench::sshd("DIR") + "/known_hosts";
        const std::string key = bench::sshd("DIR") + "/id_nopass";
        const std::string target = bench::sshd("USER") + "@127.0.0.1";
        const std::string serverPort = std::to_string(link.port);
        execlp("ssh", "ssh", "-N", "-c", bench::cipher().c_str(), "-o", "BatchMode=yes", "-o",
               knownHosts.c_str(), "-o", "GlobalKnownHostsFile=/dev/null", "-o",
               "ExitOnForwardFailure=yes", "-i", key.c_str(), "-p", serverPort.c_str(), "-L",
               forward.c_str(), target.c_str(), static_cast<char*>(nullptr));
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
    qint64& loginMs = openSshLoginMs()[{link.name, upload}];
    loginMs = std::max(loginMs, login.elapsed());
    bench::Figures& entry = bench::figures(link, upload, "ssh -L");
    for (auto _ : state) {
        const double seconds = transfer(port, link.bytes, upload, far);
        state.SetIterationTime(seconds);
        entry.addRun(link.bytes, seconds);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * link.bytes));
    // ssh -N now and then sits in poll with the SIGTERM taken and nothing to wake it: after a
    // grace it is killed, so a run does not wait minutes past its timed transfers.
    kill(ssh, SIGTERM);
    bool ended = false;
    for (int waited = 0; waited < 200 && !ended; ++waited) {
        ended = waitpid(ssh, nullptr, WNOHANG) == ssh;
        if (!ended) {
            usleep(10000);
        }
    }
    if (!ended) {
        kill(ssh, SIGKILL);
        waitpid(ssh, nullptr, 0);
    }
}

void printNotes(const Link& link) {
    std::printf(
        "ssh's login, until its listener answered: at most %lld ms up, %lld ms down; "
        "left out of its rate\n",
        static_cast<long long>(openSshLoginMs()[{link.name, true}]),
        static_cast<long long>(openSshLoginMs()[{link.name, false}]));
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runSshBenchmark(argc, argv,
                                  {"forward-bench",
                                   {"ours"},
                                   "ssh -L",
                                   {},
                                   {{"Korvane", Korvane}, {"OpenSsh", OpenSsh}},
                                   printNotes});
}
