// SFTP throughput to the loopback sshd, ours against OpenSSH's sftp in the same run, each
// moving the same file up and then down, directly or through a relay that stands for a long
// link (--rtt-ms, --size-mb: see ssh_bench.h). The server allows one cipher only, so both
// clients use it. The source files are made before anything is timed. Ours moves each file
// on a connection opened before timing, as a task of the transfer queue (FileManager, run as
// the panel runs it) and through the SFTP client alone. OpenSSH's sftp rides a connection
// its master opened before timing on the same link; each run is timed whole, its start (a
// batch of one "pwd") apart, and its rate is counted without the start. Starts its own sshd with
// the test fixture (needs root). Reports only; the numbers depend on the machine and its load.

#include "core/model/sftp_models/file_manager.h"
#include "core/sftp/sftp_transfers.h"
#include "core/term/term_state.h"
#include "platform/ssh/sftp/sftp_client.h"
#include "platform/ssh/ssh_client.h"

#include "ssh_bench.h"

#include <QDir>
#include <QElapsedTimer>

#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using bench::Link;
using bench::spinUntil;

constexpr int kStartRuns = 3;

const fs::path& workDir() {
    return bench::benchFolder();
}

// The file of `bytes`: its name here and on the server, in the server's folder, where the
// queue uploads it under its local name.
std::string fileName(uint64_t bytes) {
    return "source-" + std::to_string(bytes / bench::kMiB);
}

fs::path localFile(const Link& link) {
    return workDir() / fileName(link.bytes);
}

// The server's copies sit beside ours, in a folder of the test user's under $TMPDIR: in its
// home on the disk, the writeback of what one transfer wrote fell into the next one's rate.
fs::path serverFolder() {
    return workDir() / "server";
}

QString remoteFolder() {
    return QString::fromStdString(serverFolder().string());
}

QString remoteFile(const Link& link) {
    return remoteFolder() + "/" + QString::fromStdString(fileName(link.bytes));
}

// Random bytes, so that nothing on the way can make them smaller; one file for each size
// the links move.
void makeSources() {
    std::set<uint64_t> sizes;
    for (const Link& link : bench::links()) {
        sizes.insert(link.bytes);
    }
    std::mt19937_64 random(41);
    std::vector<uint64_t> block(1 << 17);
    for (const uint64_t size : sizes) {
        std::ofstream out(workDir() / fileName(size), std::ios::binary);
        for (uint64_t written = 0; written < size; written += block.size() * 8) {
            for (uint64_t& word : block) {
                word = random();
            }
            out.write(reinterpret_cast<const char*>(block.data()),
                      std::streamsize(std::min<uint64_t>(block.size() * 8, size - written)));
        }
    }
    QDir().mkpath(QString::fromStdString((workDir() / "downloads").string()));
    // The server holds each file from the start, so that a run of downloads alone (a filter
    // without the uploads) finds what it asks for.
    fs::create_directories(serverFolder());
    const passwd* user = getpwnam(bench::sshd("USER").c_str());
    bool owned = user != nullptr && chown(serverFolder().c_str(), user->pw_uid, user->pw_gid) == 0;
    for (const uint64_t size : sizes) {
        const fs::path copy = serverFolder() / fileName(size);
        fs::copy_file(workDir() / fileName(size), copy, fs::copy_options::overwrite_existing);
        owned = owned && chown(copy.c_str(), user->pw_uid, user->pw_gid) == 0;
    }
    if (!owned) {
        std::fprintf(stderr, "sftp_bench: the server's folder is not the test user's\n");
    }
}

// What a task threw is thrown again here: a transfer that cannot start ends the run with
// its reason instead of waiting for it forever.
template <class T>
T run(QCoro::Task<T> task) {
    std::optional<T> result;
    std::exception_ptr failure;
    [](QCoro::Task<T> inner, std::optional<T>& value, std::exception_ptr& failed) -> QCoro::Task<> {
        try {
            value = co_await std::move(inner);
        } catch (...) {
            failed = std::current_exception();
        }
    }(std::move(task), result, failure);
    spinUntil([&] { return result.has_value() || failure; });
    if (failure) {
        std::rethrow_exception(failure);
    }
    return std::move(*result);
}

void run(QCoro::Task<> task) {
    run([](QCoro::Task<> inner) -> QCoro::Task<bool> {
        co_await std::move(inner);
        co_return true;
    }(std::move(task)));
}

struct Session {
    std::shared_ptr<SshClient> client;
    std::shared_ptr<SftpClient> sftp;
};

Session openSession(const Link& link) {
    Session session{std::make_shared<SshClient>(bench::passwordLogin(link.port)), nullptr};
    run(session.client->connectToHost());
    session.sftp = run(session.client->openSftp());
    return session;
}

void reportMismatch(const char* what, qint64 size, const Link& link) {
    if (uint64_t(size) != link.bytes) {
        std::fprintf(stderr, "sftp_bench: %s moved %lld of %llu bytes\n", what,
                     static_cast<long long>(size), static_cast<unsigned long long>(link.bytes));
    }
}

qint64 remoteSize(const Link& link) {
    std::error_code error;
    return qint64(fs::file_size(remoteFile(link).toStdString(), error));
}

// A task of the transfer queue, run as the panel runs it; a failure is printed.
void runQueued(const std::shared_ptr<FileManager>& task, const QString& downloadFolder) {
    const auto state = std::make_shared<TermState>();
    state->fileTasks.append(task);
    const TransferContext context{state, {}};
    if (task->type == FileDirection::Upload) {
        run(runUpload(context, task));
        spinUntil([&] { return task->isFinished() || !task->failure().isEmpty(); });
    } else {
        run(runDownload(context, task, downloadFolder, QString()));
    }
    if (!task->failure().isEmpty()) {
        std::fprintf(stderr, "sftp_bench: the queue failed: %s\n",
                     task->failure().toStdString().c_str());
    }
}

void Queue(benchmark::State& state, const Link& link, bool upload) {
    Session session = openSession(link);
    const QString downloads = QString::fromStdString((workDir() / "downloads").string());
    bench::Figures& entry = bench::figures(link, upload, "queue");
    for (auto _ : state) {
        const auto task =
            upload
                ? std::make_shared<FileManager>(QString::fromStdString(localFile(link).string()),
                                                remoteFolder(), session.sftp, FileDirection::Upload)
                : std::make_shared<FileManager>(QString::fromStdString(fileName(link.bytes)),
                                                remoteFile(link), session.sftp,
                                                FileDirection::Download);
        state.SetIterationTime(
            bench::timeOurs(entry, link.bytes, [&] { runQueued(task, downloads); }));
        reportMismatch("the queue", task->transferred(), link);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * link.bytes));
    session.client->close();
}

void Client(benchmark::State& state, const Link& link, bool upload) {
    Session session = openSession(link);
    const QString local = QString::fromStdString(localFile(link).string());
    const QString target = QString::fromStdString((workDir() / "down-client").string());
    bench::Figures& entry = bench::figures(link, upload, "client");
    for (auto _ : state) {
        qint64 moved = 0;
        state.SetIterationTime(bench::timeOurs(entry, link.bytes, [&] {
            const std::shared_ptr<SftpTransfer> transfer =
                upload ? run(session.sftp->upload(local, remoteFile(link)))
                       : run(session.sftp->download(remoteFile(link), target));
            spinUntil([&] { return transfer->isFinished() || transfer->error(); });
            if (transfer->error()) {
                std::fprintf(stderr, "sftp_bench: the client failed: %s\n",
                             transfer->error()->what());
            }
            moved = transfer->transferred();
        }));
        reportMismatch("the client", upload ? remoteSize(link) : moved, link);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * link.bytes));
    session.client->close();
}

// What every OpenSSH command of the benchmark says to reach the server: the cipher, the host
// keys and the test user's key.
std::string openSshOptions() {
    return "-c " + bench::cipher() + " -o BatchMode=yes -o UserKnownHostsFile='" +
           bench::sshd("DIR") + "/known_hosts' -o GlobalKnownHostsFile=/dev/null -i '" +
           bench::sshd("DIR") + "/id_nopass'";
}

std::string target() {
    return bench::sshd("USER") + "@127.0.0.1";
}

// OpenSSH's connection on one link, opened by a master before anything is timed: every sftp
// run rides it, as ours rides the session it opened before timing, so that a key exchange
// and a login (a quarter of a second here, and its variation) count in neither rate.
class OpenSshMaster {
public:
    explicit OpenSshMaster(const Link& link)
        : socket((workDir() / ("master-" + std::to_string(link.port))).string()) {
        const std::string command = "exec ssh -M -N -S '" + socket + "' " + openSshOptions() +
                                    " -p " + std::to_string(link.port) + " " + target();
        _process = fork();
        if (_process == 0) {
            // Ends with the benchmark, however the benchmark ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const std::string check = "ssh -S '" + socket + "' -O check " + target() + " 2>/dev/null";
        for (int attempt = 0; attempt < 300 && std::system(check.c_str()) != 0; ++attempt) {
            usleep(20000);
        }
    }
    ~OpenSshMaster() {
        kill(_process, SIGTERM);
        waitpid(_process, nullptr, 0);
    }
    OpenSshMaster(const OpenSshMaster&) = delete;
    OpenSshMaster& operator=(const OpenSshMaster&) = delete;

    const std::string socket;

private:
    pid_t _process = -1;
};

const OpenSshMaster& master(const Link& link) {
    static std::map<std::string, std::unique_ptr<OpenSshMaster>> masters;
    std::unique_ptr<OpenSshMaster>& entry = masters[link.name];
    if (!entry) {
        entry = std::make_unique<OpenSshMaster>(link);
    }
    return *entry;
}

std::string openSshSftp(const Link& link, const std::string& batch) {
    const fs::path file = workDir() / "batch";
    std::ofstream(file) << batch;
    return "sftp -q -b '" + file.string() + "' -o ControlMaster=no -o ControlPath='" +
           master(link).socket + "' " + openSshOptions() + " -P " + std::to_string(link.port) +
           " " + target() + " >/dev/null";
}

// The seconds one sftp process takes for `batch`.
double runSftp(const Link& link, const std::string& batch) {
    const std::string command = openSshSftp(link, batch);
    QElapsedTimer clock;
    clock.start();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "sftp_bench: sftp failed on: %s", batch.c_str());
    }
    return clock.nsecsElapsed() / 1e9;
}

// The start of sftp and of its SFTP session on each link's master connection.
std::map<std::string, double>& openSshStartSeconds() {
    static std::map<std::string, double> seconds;
    return seconds;
}

// With its start, for the summary.
std::map<std::pair<std::string, bool>, bench::Figures>& openSshWhole() {
    static std::map<std::pair<std::string, bool>, bench::Figures> figures;
    return figures;
}

// Measured before the first transfer on the link, untimed.
double startSeconds(const Link& link) {
    if (!openSshStartSeconds().count(link.name)) {
        double total = 0;
        for (int i = 0; i < kStartRuns; ++i) {
            total += runSftp(link, "pwd\n");
        }
        openSshStartSeconds()[link.name] = total / kStartRuns;
    }
    return openSshStartSeconds()[link.name];
}

void OpenSsh(benchmark::State& state, const Link& link, bool upload) {
    const std::string line =
        upload ? "put '" + localFile(link).string() + "' '" + remoteFile(link).toStdString() + "'\n"
               : "get '" + remoteFile(link).toStdString() + "' '" +
                     (workDir() / "down-openssh").string() + "'\n";
    const double start = startSeconds(link);
    for (auto _ : state) {
        const double whole = runSftp(link, line);
        state.SetIterationTime(whole - start);
        bench::figures(link, upload, "sftp").addRun(link.bytes, whole - start);
        openSshWhole()[{link.name, upload}].addRun(link.bytes, whole);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * link.bytes));
}

void printNotes(const Link& link) {
    std::printf(
        "sftp's start on its master's connection %.0f ms (the mean of %d), left out of its "
        "rate; with it %.1f MB/s up, %.1f MB/s down\n",
        openSshStartSeconds()[link.name] * 1000, kStartRuns, openSshWhole()[{link.name, true}].rate,
        openSshWhole()[{link.name, false}].rate);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runSshBenchmark(argc, argv,
                                  {"sftp-bench",
                                   {"queue", "client"},
                                   "sftp",
                                   makeSources,
                                   {{"Queue", Queue}, {"Client", Client}, {"OpenSsh", OpenSsh}},
                                   printNotes});
}
