// ZMODEM in a tab against lrzsz alone, on the loopback sshd in the same run: `sz` of a file
// on the server into a folder here and `rz` of a file here onto the server, once through a
// tab's shell (our multiplexer and transfer handlers on a pty channel of our SSH client), once
// through OpenSSH's `ssh -T` on a connection opened beforehand, with lrzsz's own `rz` or `sz`
// on this machine: lrzsz at its best, on a clean 8-bit channel without the pty our shell has
// (before the server's rz makes its pty raw, the pty would echo the first bytes of a local sz
// back to it, and the upload fails). The server allows one cipher only, so both clients use it; it
// is printed. Starts its own sshd with the test fixture (needs root). Reports only; the numbers
// depend on the machine and its load.

#include "common/async_task.h"
#include "core/model/fields/record_adapters.h"
#include "core/storage/vesk_helper.h"
#include "core/term/term_output_events.h"
#include "core/term/zmodem/term_zmodem_wiring.h"
#include "platform/ssh/ssh_channel.h"
#include "platform/ssh/ssh_client.h"

#include "bench_sshd.h"
#include "scripted_ui_feedback.h"
#include "support/test_files.h"

#include "vantle/terminal.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kBytes = uint64_t(64) << 20;
constexpr qint64 kGuardMs = 600000;
// An AEAD cipher: no MAC is negotiated beside it.
const std::string kCipher = "aes128-gcm@openssh.com";

bool spinUntil(const std::function<bool()>& done) {
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > kGuardMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

std::string quoted(const fs::path& path) {
    std::string text(1, '\'');
    text += path.string();
    text += '\'';
    return text;
}

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "zmodem_session_bench: failed: %s\n", command.c_str());
    }
}

// The files of both sides: one to download in the server user's home, one to upload here,
// and the folders they go to.
struct Files {
    Files() {
        fs::create_directories(serverFolder);
        fs::create_directories(localFolder);
        vantle::testing::writeRandomFile(serverFolder / "down.bin", kBytes, 1);
        vantle::testing::writeRandomFile(localFolder / "up.bin", kBytes, 2);
        run("chown -R " + bench::sshd("USER") + " " + quoted(serverFolder));
        downloadSha256 = vantle::testing::sha256Of(serverFolder / "down.bin");
        uploadSha256 = vantle::testing::sha256Of(localFolder / "up.bin");
    }
    ~Files() { fs::remove_all(serverFolder); }

    // Empties the folders a transfer writes into, so that each iteration writes a new file.
    void clear() const {
        fs::remove(localFolder / "down.bin");
        fs::remove(serverFolder / "up.bin");
    }
    bool arrived(bool upload) const {
        const fs::path file = upload ? serverFolder / "up.bin" : localFolder / "down.bin";
        return fs::exists(file) && fs::file_size(file) == kBytes &&
               vantle::testing::sha256Of(file) == (upload ? uploadSha256 : downloadSha256);
    }

    const fs::path serverFolder = fs::path(bench::sshd("HOME_DIR")) / "zmodem-bench";
    const fs::path localFolder = bench::benchFolder() / "local";
    std::string downloadSha256;
    std::string uploadSha256;
};

Files& files() {
    static Files made;
    return made;
}

std::string transferCommand(bool upload) {
    return upload ? "cd " + quoted(files().serverFolder) + " && rz"
                  : "sz " + quoted(files().serverFolder / "down.bin");
}

// Seconds of all iterations of each client and direction, for the summary.
struct Timing {
    double seconds = 0;
    int64_t iterations = 0;
    void add(double more) {
        seconds += more;
        ++iterations;
    }
    double mebibytesPerSecond() const {
        return seconds > 0 ? double(iterations) * double(kBytes) / double(1 << 20) / seconds : 0;
    }
};
struct Figures {
    Timing korvane;
    Timing lrzsz;
};
std::map<std::string, Figures>& figures() {
    static std::map<std::string, Figures> values;
    return values;
}

// A tab's shell with its ZMODEM wiring, as a tab of a "utf-8" host has it.
class Tab {
public:
    bool open() {
        _client = std::make_shared<SshClient>(bench::passwordLogin());
        bool done = false;
        [](Tab& tab, bool& finished) -> QCoro::Task<> {
            try {
                co_await tab._client->connectToHost();
                tab._shell = co_await tab._client->openShell(SshPtyRequest{});
            } catch (...) {
            }
            finished = true;
        }(*this, done);
        if (!spinUntil([&] { return done; }) || !_shell) {
            return false;
        }
        _wiring =
            std::make_unique<TermZmodemWiring>(_terminal, _shell, QStringLiteral("bench"), nullptr);
        QObject::connect(_shell.get(), &SshChannel::received,
                         [this](const QByteArray& chunk) { _tail = (_tail + chunk).right(256); });
        return true;
    }

    // Runs `command` in the shell; true once the shell has run what follows it.
    bool run(const std::string& command) {
        const QByteArray marker = "zmodem-bench-" + QByteArray::number(++_runs);
        // The shell echoes the command line: the marker it prints is put together by it.
        _shell->write(QByteArray::fromStdString(command) + "; echo zmodem-bench-$((" +
                      QByteArray::number(_runs - 1) + "+1))\r");
        return spinUntil([&] { return _tail.contains(marker); });
    }

    void close() {
        _wiring.reset();
        _shell.reset();
        _client->close();
    }

private:
    std::shared_ptr<SshClient> _client;
    std::shared_ptr<SshShell> _shell;
    std::shared_ptr<vantle::Terminal> _terminal = std::make_shared<vantle::Terminal>();
    std::unique_ptr<TermZmodemWiring> _wiring;
    QByteArray _tail;
    int _runs = 0;
};

void Korvane(benchmark::State& state, bool upload) {
    const auto feedback = ScriptedUiFeedback::install();
    Tab tab;
    if (!tab.open() || !tab.run("true")) {
        state.SkipWithError("the tab did not open");
        return;
    }
    for (auto _ : state) {
        files().clear();
        if (upload) {
            feedback->answerFile(QString::fromStdString((files().localFolder / "up.bin").string()));
        } else {
            // The offer is asked about before the folder is.
            feedback->answerConfirm(true);
            feedback->answerFolder(QString::fromStdString(files().localFolder.string()));
        }
        QElapsedTimer clock;
        clock.start();
        const bool ran = tab.run(transferCommand(upload));
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (!ran || !files().arrived(upload)) {
            state.SkipWithError("the file did not arrive whole");
            break;
        }
        state.SetIterationTime(seconds);
        figures()[upload ? "upload" : "download"].korvane.add(seconds);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kBytes));
    tab.close();
}

// OpenSSH's client on a connection opened once beforehand, so that no iteration pays for the
// key exchange and login; lrzsz on this machine reads and writes it through two fifos.
void Lrzsz(benchmark::State& state, bool upload) {
    const fs::path folder = bench::benchFolder();
    const std::string control = (folder / "ssh-control").string();
    const std::string target = bench::sshd("USER") + "@127.0.0.1";
    const std::string ssh =
        "ssh -c " + kCipher + " -o BatchMode=yes -o UserKnownHostsFile=" + bench::sshd("DIR") +
        "/known_hosts -o GlobalKnownHostsFile=/dev/null" + " -i " + bench::sshd("DIR") +
        "/id_nopass -p " + bench::sshd("PORT") + " -S " + control;
    if (std::system((ssh + " -M -f -N " + target).c_str()) != 0) {
        state.SkipWithError("ssh did not connect");
        return;
    }
    const std::string local = upload ? "sz " + quoted(files().localFolder / "up.bin") : "rz";
    const std::string script = "cd " + quoted(files().localFolder) +
                               " && rm -f a b && mkfifo a b && (" + local +
                               " <a >b 2>/dev/null &) && " + ssh + " -T " + target + " \"" +
                               transferCommand(upload) + "\" >a <b 2>/dev/null; wait";
    for (auto _ : state) {
        files().clear();
        QElapsedTimer clock;
        clock.start();
        run(script);
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (!files().arrived(upload)) {
            state.SkipWithError("the file did not arrive whole");
            break;
        }
        state.SetIterationTime(seconds);
        figures()[upload ? "upload" : "download"].lrzsz.add(seconds);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kBytes));
    run(ssh + " -O exit " + target + " 2>/dev/null");
}

BENCHMARK_CAPTURE(Korvane, download, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseManualTime();
BENCHMARK_CAPTURE(Lrzsz, download, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseManualTime();
BENCHMARK_CAPTURE(Korvane, upload, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseManualTime();
BENCHMARK_CAPTURE(Lrzsz, upload, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseManualTime();

}  // namespace

// A download opens its folder picker in the settings' download folder, so the tab's world
// has a database (and the settings' defaults, a font list); the database lives in a home of
// the run's own, never the user's.
bool startDatabase() {
    registerRecordAdapters(vesk::Vesk());
    bool opened = false;
    runDetached([](bool& done) -> QCoro::Task<> {
        co_await VeskHelper::instance().initVesk();
        done = true;
    }(opened));
    return spinUntil([&] { return opened; });
}

int main(int argc, char** argv) {
    QTemporaryDir home;
    setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!startDatabase()) {
        return 1;
    }
    if (!bench::startSshd("zmodem-session-bench", kCipher)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [direction, entry] : figures()) {
        const double ours = entry.korvane.mebibytesPerSecond();
        const double theirs = entry.lrzsz.mebibytesPerSecond();
        std::printf("%-8s ours %7.1f MiB/s, lrzsz over ssh -T %7.1f MiB/s, ratio %5.1f %%\n",
                    direction.c_str(), ours, theirs, theirs > 0 ? 100.0 * ours / theirs : 0.0);
    }
    files().clear();
    bench::stopSshd();
    return 0;
}
