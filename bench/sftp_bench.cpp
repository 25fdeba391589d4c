// SFTP throughput on the loopback sshd, ours against OpenSSH's sftp in the same run, each
// moving the same 1 GiB file up and then down. The server allows one cipher only, so both
// clients use it: aes128-gcm@openssh.com, or the one given as --cipher=<name>. The source
// file is made before anything is timed. Ours moves the file twice each way on a connection
// opened before timing: as a task of the transfer queue (FileManager, run as the panel runs
// it) and through the SFTP client alone. OpenSSH's sftp is timed whole, its login (a batch
// of one "pwd") apart, and its rate is counted without the login. For ours the longest gap
// between two turns of the event loop during a transfer is reported: the UI thread's
// responsiveness. The contenders take turns for three rounds each way, and the best rate of
// each counts. Starts its own sshd with the test fixture (needs root). Reports only; the
// numbers depend on the machine and its load.

#include "core/model/sftp_models/file_manager.h"
#include "core/sftp/sftp_transfers.h"
#include "core/term/term_state.h"
#include "platform/ssh/sftp/sftp_client.h"
#include "platform/ssh/ssh_client.h"
#include "platform/startup/tuned_copies.h"

#include "bench_sshd.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr qint64 kFileSize = qint64(1) << 30;
constexpr int kLoginRuns = 3;

std::string& cipher() {
    static std::string name;
    return name;
}

const fs::path& workDir() {
    return bench::benchFolder();
}

fs::path localFile() {
    return workDir() / "source";
}

// Where every upload goes and every download comes from: the queue uploads into a folder
// under the local file's name.
QString remoteFolder() {
    return QString::fromStdString(bench::sshd("HOME_DIR"));
}

QString remoteFile() {
    return remoteFolder() + "/source";
}

// Random bytes, so that nothing on the way can make them smaller.
void makeSource() {
    std::ofstream out(localFile(), std::ios::binary);
    std::mt19937_64 random(41);
    std::vector<uint64_t> block(1 << 17);
    for (qint64 written = 0; written < kFileSize; written += qint64(block.size() * 8)) {
        for (uint64_t& word : block) {
            word = random();
        }
        out.write(reinterpret_cast<const char*>(block.data()), qint64(block.size() * 8));
    }
}

using bench::spinUntil;

template <class T>
T run(QCoro::Task<T> task) {
    std::optional<T> result;
    [](QCoro::Task<T> inner, std::optional<T>& value) -> QCoro::Task<> {
        value = co_await std::move(inner);
    }(std::move(task), result);
    spinUntil([&] { return result.has_value(); });
    return std::move(*result);
}

void run(QCoro::Task<> task) {
    bool done = false;
    [](QCoro::Task<> inner, bool& finished) -> QCoro::Task<> {
        co_await std::move(inner);
        finished = true;
    }(std::move(task), done);
    spinUntil([&] { return done; });
}

// The best rates of one direction in MB/s over the rounds, and the longest gaps, for the
// summary.
struct Figures {
    double queue = 0;
    double client = 0;
    double openSsh = 0;       // without its login
    double openSshWhole = 0;  // with it
    qint64 queueGapMs = 0;
    qint64 clientGapMs = 0;
};

std::map<std::string, Figures> figuresOf;

// Times `transfer` while the event loop runs, with the longest wait between two of its
// turns; the seconds.
double timed(const std::function<void()>& transfer, qint64& longestGapMs) {
    QElapsedTimer clock;
    clock.start();
    const bench::EventLoopGaps gaps;
    transfer();
    longestGapMs = std::max(longestGapMs, gaps.longestMs());
    return clock.nsecsElapsed() / 1e9;
}

struct Session {
    std::shared_ptr<SshClient> client;
    std::shared_ptr<SftpClient> sftp;
};

Session openSession() {
    Session session{std::make_shared<SshClient>(bench::passwordLogin()), nullptr};
    run(session.client->connectToHost());
    session.sftp = run(session.client->openSftp());
    return session;
}

void reportMismatch(const char* what, qint64 size) {
    if (size != kFileSize) {
        std::fprintf(stderr, "sftp_bench: %s moved %lld of %lld bytes\n", what,
                     static_cast<long long>(size), static_cast<long long>(kFileSize));
    }
}

qint64 remoteSize() {
    std::error_code error;
    return qint64(fs::file_size(remoteFile().toStdString(), error));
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

void Queue(benchmark::State& state, bool upload) {
    Session session = openSession();
    const QString downloads = QString::fromStdString((workDir() / "downloads").string());
    QDir().mkpath(downloads);
    Figures& entry = figuresOf[upload ? "upload" : "download"];
    for (auto _ : state) {
        const auto task =
            upload
                ? std::make_shared<FileManager>(QString::fromStdString(localFile().string()),
                                                remoteFolder(), session.sftp, FileDirection::Upload)
                : std::make_shared<FileManager>(QStringLiteral("source"), remoteFile(),
                                                session.sftp, FileDirection::Download);
        const double seconds = timed([&] { runQueued(task, downloads); }, entry.queueGapMs);
        state.SetIterationTime(seconds);
        entry.queue = std::max(entry.queue, bench::megabytesPerSecond(kFileSize, seconds));
        reportMismatch("the queue", task->transferred());
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
    session.client->close();
}

void Client(benchmark::State& state, bool upload) {
    Session session = openSession();
    const QString local = QString::fromStdString(localFile().string());
    const QString target = QString::fromStdString((workDir() / "down-client").string());
    Figures& entry = figuresOf[upload ? "upload" : "download"];
    for (auto _ : state) {
        qint64 moved = 0;
        const double seconds = timed(
            [&] {
                const std::shared_ptr<SftpTransfer> transfer =
                    upload ? run(session.sftp->upload(local, remoteFile()))
                           : run(session.sftp->download(remoteFile(), target));
                spinUntil([&] { return transfer->isFinished(); });
                if (transfer->error()) {
                    std::fprintf(stderr, "sftp_bench: the client failed: %s\n",
                                 transfer->error()->what());
                }
                moved = transfer->transferred();
            },
            entry.clientGapMs);
        state.SetIterationTime(seconds);
        entry.client = std::max(entry.client, bench::megabytesPerSecond(kFileSize, seconds));
        reportMismatch("the client", upload ? remoteSize() : moved);
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
    session.client->close();
}

std::string openSshSftp(const std::string& batch) {
    const fs::path file = workDir() / "batch";
    std::ofstream(file) << batch;
    return "sftp -q -b '" + file.string() + "' -c " + cipher() +
           " -o BatchMode=yes -o UserKnownHostsFile='" + bench::sshd("DIR") +
           "/known_hosts' -o GlobalKnownHostsFile=/dev/null -i '" + bench::sshd("DIR") +
           "/id_nopass' -P " + bench::sshd("PORT") + " " + bench::sshd("USER") +
           "@127.0.0.1 >/dev/null";
}

// The seconds one sftp process takes for `batch`.
double runSftp(const std::string& batch) {
    const std::string command = openSshSftp(batch);
    QElapsedTimer clock;
    clock.start();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "sftp_bench: sftp failed on: %s", batch.c_str());
    }
    return clock.nsecsElapsed() / 1e9;
}

// Process start, key exchange, login and the opening of the SFTP subsystem.
double& openSshLoginSeconds() {
    static double seconds = 0;
    return seconds;
}

void OpenSshLogin(benchmark::State& state) {
    for (auto _ : state) {
        double total = 0;
        for (int i = 0; i < kLoginRuns; ++i) {
            total += runSftp("pwd\n");
        }
        openSshLoginSeconds() = total / kLoginRuns;
        state.SetIterationTime(openSshLoginSeconds());
    }
}

void OpenSsh(benchmark::State& state, bool upload) {
    const std::string line =
        upload ? "put '" + localFile().string() + "' '" + remoteFile().toStdString() + "'\n"
               : "get '" + remoteFile().toStdString() + "' '" +
                     (workDir() / "down-openssh").string() + "'\n";
    Figures& entry = figuresOf[upload ? "upload" : "download"];
    for (auto _ : state) {
        const double whole = runSftp(line);
        const double seconds = whole - openSshLoginSeconds();
        state.SetIterationTime(seconds);
        entry.openSsh = std::max(entry.openSsh, bench::megabytesPerSecond(kFileSize, seconds));
        entry.openSshWhole =
            std::max(entry.openSshWhole, bench::megabytesPerSecond(kFileSize, whole));
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

double ratio(double ours, double peer) {
    return peer > 0 ? ours / peer : 0;
}

void printSummary() {
    std::printf("\ncipher %s; OpenSSH's login %.0f ms (the mean of %d), left out of its rate\n",
                cipher().c_str(), openSshLoginSeconds() * 1000, kLoginRuns);
    std::printf("%-9s %9s %9s %9s %9s %7s %7s %9s %9s\n", "MB/s", "queue", "client", "sftp",
                "sftp+login", "queue/", "client/", "queue gap", "client gap");
    for (const char* direction : {"upload", "download"}) {
        const Figures& entry = figuresOf[direction];
        std::printf("%-9s %9.1f %9.1f %9.1f %10.1f %6.2fx %6.2fx %6lld ms %7lld ms\n", direction,
                    entry.queue, entry.client, entry.openSsh, entry.openSshWhole,
                    ratio(entry.queue, entry.openSsh), ratio(entry.client, entry.openSsh),
                    static_cast<long long>(entry.queueGapMs),
                    static_cast<long long>(entry.clientGapMs));
    }
    std::printf(
        "the best of %d rounds; ratios against sftp without its login; the gaps are the "
        "longest waits of the event loop\n",
        bench::kRounds);
}

void registerAll() {
    const auto add = [](const char* name, auto function) {
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseManualTime();
    };
    add("OpenSshLogin", OpenSshLogin);
    // Uploads first: the downloads read the file they wrote. The contenders take turns, so
    // that a change of the machine's load falls on all of them.
    for (const bool upload : {true, false}) {
        const std::string direction = upload ? "upload" : "download";
        for (int round = 1; round <= bench::kRounds; ++round) {
            const std::string suffix = "/" + direction + "/round:" + std::to_string(round);
            add(("Queue" + suffix).c_str(), [upload](benchmark::State& s) { Queue(s, upload); });
            add(("Client" + suffix).c_str(), [upload](benchmark::State& s) { Client(s, upload); });
            add(("OpenSsh" + suffix).c_str(),
                [upload](benchmark::State& s) { OpenSsh(s, upload); });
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
    if (!bench::takeServerCores(argc, argv) || !bench::startSshd("sftp-bench", cipher())) {
        return 1;
    }
    makeSource();
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    printSummary();
    bench::stopSshd();
    return 0;
}
