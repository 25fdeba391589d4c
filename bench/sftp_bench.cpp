// SFTP throughput on the loopback sshd: our client against OpenSSH's sftp, each moving the
// same 64 MiB file down and up (ours on an open connection, one transfer an iteration). Starts its
// own sshd with the test fixture (needs root). Reports only; the numbers depend on the machine and
// its load.

#include "platform/ssh/sftp/sftp_client.h"
#include "platform/ssh/ssh_client.h"

#include "bench_sshd.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr qint64 kFileSize = 64 * 1024 * 1024;

const fs::path& workDir() {
    return bench::benchFolder();
}

std::string remoteFile() {
    return bench::sshd("HOME_DIR") + "/bench-" + std::to_string(getpid());
}

template <class T>
T run(QCoro::Task<T> task) {
    std::optional<T> result;
    bool done = false;
    [](QCoro::Task<T> inner, std::optional<T>& value, bool& finished) -> QCoro::Task<> {
        value = co_await std::move(inner);
        finished = true;
    }(std::move(task), result, done);
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return std::move(*result);
}

void finish(const std::shared_ptr<SftpTransfer>& transfer) {
    while (!transfer->isFinished()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

struct Session {
    std::unique_ptr<SshClient> client;
    std::shared_ptr<SftpClient> sftp;
};

Session openSession() {
    Session session{std::make_unique<SshClient>(bench::passwordLogin()), nullptr};
    run(session.client->connectToHost());
    session.sftp = run(session.client->openSftp());
    return session;
}

std::string openSshSftp(const std::string& batch) {
    const fs::path file = workDir() / "batch";
    std::ofstream(file) << batch;
    return "sftp -q -b '" + file.string() + "' -o BatchMode=yes -o UserKnownHostsFile='" +
           bench::sshd("DIR") + "/known_hosts' -o GlobalKnownHostsFile=/dev/null -i '" +
           bench::sshd("DIR") + "/id_nopass' -P " + bench::sshd("PORT") + " " +
           bench::sshd("USER") + "@127.0.0.1 >/dev/null";
}

const std::string& localFile() {
    static const std::string path = [] {
        const std::string file = (workDir() / "source").string();
        std::system(
            ("head -c " + std::to_string(kFileSize) + " /dev/urandom > '" + file + "'").c_str());
        return file;
    }();
    return path;
}

void KorvaneUpload(benchmark::State& state) {
    Session session = openSession();
    for (auto _ : state) {
        finish(run(session.sftp->upload(QString::fromStdString(localFile()),
                                        QString::fromStdString(remoteFile()))));
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void KorvaneDownload(benchmark::State& state) {
    Session session = openSession();
    const QString target = QString::fromStdString((workDir() / "down").string());
    for (auto _ : state) {
        finish(run(session.sftp->download(QString::fromStdString(remoteFile()), target)));
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

// One sftp process moves the file this many times, so that its start and login weigh little;
// OpenSshLoginOnly shows what they cost.
constexpr int kOpenSshRepeats = 4;

void runOpenSsh(benchmark::State& state, const std::string& line, int repeats) {
    std::string batch;
    for (int i = 0; i < repeats; ++i) {
        batch += line;
    }
    const std::string command = openSshSftp(batch);
    for (auto _ : state) {
        std::system(command.c_str());
    }
    state.SetBytesProcessed(state.iterations() * kFileSize * repeats);
}

void OpenSshUpload(benchmark::State& state) {
    runOpenSsh(state, "put '" + localFile() + "' '" + remoteFile() + "'\n", kOpenSshRepeats);
}

void OpenSshDownload(benchmark::State& state) {
    runOpenSsh(state,
               "get '" + remoteFile() + "' '" + (workDir() / "down-openssh").string() + "'\n",
               kOpenSshRepeats);
}

void OpenSshLoginOnly(benchmark::State& state) {
    runOpenSsh(state, "pwd\n", 1);
    state.SetBytesProcessed(0);
}

// Uploads first: the downloads read the file they wrote.
BENCHMARK(KorvaneUpload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(OpenSshUpload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(KorvaneDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(OpenSshDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(OpenSshLoginOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!bench::startSshd("sftp-bench")) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove(remoteFile());
    bench::stopSshd();
    return 0;
}
