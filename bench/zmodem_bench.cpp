// ZMODEM throughput on a loopback pipe: the multiplexer downloading from lrzsz's sz and uploading
// to its rz, next to cat of the same file through the same kind of pipe and the same loop, which
// is what the pipe and the loop alone can carry, and next to sz sending to rz over two pipes,
// which is what lrzsz alone can carry. Each iteration moves one 64 MiB file of random bytes.
// Reports only; the numbers depend on the machine and its load.

#include "support/session.h"
#include "support/test_files.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using vantle::testing::FdStream;
using vantle::testing::PeerProcess;
using vantle::testing::PollLoop;
using vantle::testing::Session;

constexpr uint64_t kFileSize = 64 << 20;
constexpr std::chrono::seconds kGuard{300};

struct Folders {
    Folders() {
        fs::create_directories(host);
        fs::create_directories(local);
        vantle::testing::writeRandomFile(host / "file.bin", kFileSize, 7);
        vantle::testing::writeRandomFile(local / "file.bin", kFileSize, 7);
    }
    ~Folders() { fs::remove_all(root); }

    const fs::path root =
        fs::temp_directory_path() / ("korvane-zmodem-bench-" + std::to_string(::getpid()));
    const fs::path host = root / "host";
    const fs::path local = root / "local";
};

Folders& folders() {
    static Folders made;
    return made;
}

void report(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

void CatThroughPipe(benchmark::State& state) {
    for (auto _ : state) {
        PollLoop loop;
        PeerProcess peer = PeerProcess::onPipes({"cat", "file.bin"}, folders().host);
        FdStream output(loop, peer.output());
        uint64_t read = 0;
        const auto subscription =
            output.listen({[&](std::string_view bytes) { read += bytes.size(); }, {}});
        if (!loop.runUntil([&] { return peer.exited() && output.ended(); }, kGuard) ||
            read != kFileSize) {
            state.SkipWithError("cat did not deliver the whole file");
            return;
        }
    }
    report(state);
}

// Each iteration moves the file into a fresh folder `name` with `move`, which answers whether
// its peers were satisfied; the file must have arrived whole.
template <typename Move>
void intoFreshFolder(benchmark::State& state, const char* name, Move move) {
    const fs::path into = folders().root / name;
    for (auto _ : state) {
        fs::create_directories(into);
        if (!move(into) || fs::file_size(into / "file.bin") != kFileSize) {
            state.SkipWithError("the file did not arrive whole");
            return;
        }
        state.PauseTiming();
        fs::remove_all(into);
        state.ResumeTiming();
    }
    report(state);
}

void DownloadFromSz(benchmark::State& state) {
    intoFreshFolder(state, "downloads", [](const fs::path& into) {
        Session session(PeerProcess::onPipes({"sz", "-q", "file.bin"}, folders().host));
        session.application.downloadFolder = into;
        return session.finish(kGuard) && session.peer.exitCode() == 0;
    });
}

void UploadToRz(benchmark::State& state) {
    intoFreshFolder(state, "uploads", [](const fs::path& into) {
        Session session(PeerProcess::onPipes({"rz", "-q"}, into));
        session.application.uploads = {folders().local / "file.bin"};
        return session.finish(kGuard) && session.peer.exitCode() == 0;
    });
}

void SzToRz(benchmark::State& state) {
    // The fifos exist before either side opens them; rz reads the first, sz the second.
    const std::string script =
        "rm -f a b && mkfifo a b || exit 1; (cd peers && rz -q <../a >../b) & "
        "(cd host && sz -q file.bin >../a <../b); status=$?; wait; exit $status";
    intoFreshFolder(state, "peers", [&](const fs::path&) {
        PollLoop loop;
        PeerProcess pair = PeerProcess::onPipes({"sh", "-c", script}, folders().root);
        return loop.runUntil([&] { return pair.exited(); }, kGuard) && pair.exitCode() == 0;
    });
}

BENCHMARK(CatThroughPipe)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(DownloadFromSz)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(UploadToRz)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(SzToRz)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
