// Terminal::write throughput on five kinds of host output, fed as a host delivers them: raw
// UTF-8 in 4 KiB chunks with our UTF-8 decoder included, on an 80 x 24 terminal. The
// workloads are plain scrolling ASCII lines, SGR-heavy coloured text, CJK text, random
// cursor moves, and the output of real programs (the recordings of the terminal tests, one
// after the other). Beside ours in the same run: libvterm, which decodes UTF-8 itself, and
// xterm.js's headless terminal run by node on the same bytes, once the terminal_bench_setup
// target has installed it. MB/s counts the input's bytes for every contender. A table at
// the end gives each contender's best rate of three on each workload and the ratios to the
// faster peer and to libvterm. Reports only;
// the numbers depend on the machine and its load.

#include "testing/shell_command.h"
#include "vantle/terminal.h"
#include "vantle/utf8.h"

#include <benchmark/benchmark.h>
#include <vterm.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr size_t kInputSize = 1 << 20;
constexpr size_t kChunk = 4096;
constexpr int kCols = 80;
constexpr int kRows = 24;
constexpr int kXtermPasses = 10;
// Each contender measures each workload this often and its best rate counts, the one least
// disturbed by whatever else the machine runs.
constexpr int kRepetitions = 3;

std::string plainLines() {
    std::string out;
    for (int line = 0; out.size() < kInputSize; ++line) {
        for (int column = 0; column < 79; ++column) {
            out.push_back(static_cast<char>(' ' + (line + column) % 95));
        }
        out += "\r\n";
    }
    return out;
}

std::string colouredText() {
    std::mt19937 random(1);
    std::string out;
    while (out.size() < kInputSize) {
        for (int word = 0; word < 8; ++word) {
            out += "\033[" + std::to_string(1 + random() % 4) + ";38;5;" +
                   std::to_string(random() % 256) + "m" + "word" + std::to_string(word) +
                   "\033[0;4" + std::to_string(random() % 8) + "m \033[m";
        }
        out += "\r\n";
    }
    return out;
}

std::string cjkText() {
    std::mt19937 random(2);
    std::u32string text;
    while (text.size() * 3 < kInputSize) {
        for (int column = 0; column < 39; ++column) {
            text.push_back(static_cast<char32_t>(0x4E00 + random() % 0x5000));
        }
        text += U"\r\n";
    }
    return vantle::toUtf8(text);
}

// What a full-screen program sends to redraw pieces of a screen: a move, absolute (CUP) or
// relative (CUU, CUD, CUF, CUB by 1 to 20), then one to four characters.
std::string cursorMoves() {
    std::mt19937 random(3);
    std::string out;
    while (out.size() < kInputSize) {
        if (random() % 2 == 0) {
            out += "\033[" + std::to_string(1 + random() % kRows) + ";" +
                   std::to_string(1 + random() % kCols) + "H";
        } else {
            out += "\033[" + std::to_string(1 + random() % 20) + "ABCD"[random() % 4];
        }
        for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n) {
            out += static_cast<char>('a' + random() % 26);
        }
    }
    return out;
}

// Every recording, in name order, as often as it takes to reach the input size.
std::string recordings() {
    std::vector<fs::path> files;
    for (const auto& entry :
         fs::directory_iterator(fs::path(KORVANE_SOURCE_DIR) / "vantle/tests/recordings")) {
        if (entry.path().extension() == ".vt") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::string all;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        all.append(std::istreambuf_iterator<char>(in), {});
    }
    std::string out;
    while (!all.empty() && out.size() < kInputSize) {
        out += all;
    }
    return out;
}

struct Workload {
    std::string name;
    std::string input;
    // The same bytes in a file, for node.
    fs::path file;
};

std::vector<std::string> chunks(const std::string& input) {
    std::vector<std::string> out;
    for (size_t at = 0; at < input.size(); at += kChunk) {
        out.push_back(input.substr(at, kChunk));
    }
    return out;
}

void runOurs(benchmark::State& state, const Workload& workload) {
    const auto pieces = chunks(workload.input);
    vantle::Terminal terminal;
    terminal.onSend = [](const std::u32string&) {};
    vantle::Utf8Decoder decoder;
    std::u32string text;
    for (auto _ : state) {
        for (const auto& piece : pieces) {
            text.clear();
            decoder.decode(piece, text);
            terminal.write(text);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * workload.input.size()));
}

void runLibvterm(benchmark::State& state, const Workload& workload) {
    const auto pieces = chunks(workload.input);
    VTerm* vt = vterm_new(kRows, kCols);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
    for (auto _ : state) {
        for (const auto& piece : pieces) {
            vterm_input_write(vt, piece.data(), piece.size());
        }
    }
    vterm_free(vt);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * workload.input.size()));
}

// node times its own passes in CPU time, as ours are counted, so that neither its start-up
// nor the machine's load is.
void runXterm(benchmark::State& state, const Workload& workload) {
    const fs::path modules = fs::path(KORVANE_XTERM_FOLDER) / "node_modules";
    if (!fs::exists(modules / "@xterm" / "headless")) {
        state.SkipWithError("xterm.js is not installed: build the terminal_bench_setup target");
        return;
    }
    for (auto _ : state) {
        const std::string seconds = testing_support::runShellCommand(
            "node " KORVANE_XTERM_RUNNER " '" + modules.string() + "' '" + workload.file.string() +
            "' " + std::to_string(kXtermPasses));
        const double elapsed = std::atof(seconds.c_str());
        if (elapsed <= 0) {
            state.SkipWithError("node did not run the workload");
            return;
        }
        state.SetIterationTime(elapsed);
    }
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * kXtermPasses * workload.input.size()));
}

// The console's lines, then a table of the ratios against the faster peer and libvterm.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto rate = run.counters.find("bytes_per_second");
            if (!run.error_occurred && run.run_type == Run::RT_Iteration &&
                rate != run.counters.end()) {
                double& best = _rates[run.run_name.function_name];
                best = std::max(best, rate->second.value / 1e6);
            }
        }
    }

    void Table(const std::vector<std::string>& workloads) {
        std::printf("\n%-18s %10s %10s %10s %14s %14s\n", "MB/s", "ours", "libvterm", "xterm.js",
                    "/ faster peer", "/ libvterm");
        for (const std::string& name : workloads) {
            const double ours = rate("ours/" + name);
            const double libvterm = rate("libvterm/" + name);
            const double xterm = rate("xterm.js/" + name);
            const double peer = std::max(libvterm, xterm);
            char xtermText[16] = "-";
            if (xterm > 0) {
                std::snprintf(xtermText, sizeof xtermText, "%.1f", xterm);
            }
            std::printf("%-18s %10.1f %10.1f %10s %13.1fx %13.1fx\n", name.c_str(), ours, libvterm,
                        xtermText, peer > 0 ? ours / peer : 0.0,
                        libvterm > 0 ? ours / libvterm : 0.0);
        }
        std::printf(
            "the best of %d measurements of each; goals: 3x the faster peer on every workload, "
            "10x libvterm on plain scrolling\n",
            kRepetitions);
    }

private:
    double rate(const std::string& name) const {
        const auto at = _rates.find(name);
        return at == _rates.end() ? 0 : at->second;
    }

    std::map<std::string, double> _rates;
};

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder =
        fs::temp_directory_path() / ("korvane-terminal-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::vector<Workload> workloads = {
        {"PlainScrolling", plainLines(), {}}, {"SgrColoured", colouredText(), {}},
        {"Utf8Cjk", cjkText(), {}},           {"RandomCursorMoves", cursorMoves(), {}},
        {"Recordings", recordings(), {}},
    };
    std::vector<std::string> names;
    for (Workload& workload : workloads) {
        workload.file = folder / (workload.name + ".bin");
        std::ofstream(workload.file, std::ios::binary) << workload.input;
        names.push_back(workload.name);
    }
    for (const Workload& workload : workloads) {
        benchmark::RegisterBenchmark(("ours/" + workload.name).c_str(), runOurs, workload)
            ->Repetitions(kRepetitions);
        benchmark::RegisterBenchmark(("libvterm/" + workload.name).c_str(), runLibvterm, workload)
            ->Repetitions(kRepetitions);
        benchmark::RegisterBenchmark(("xterm.js/" + workload.name).c_str(), runXterm, workload)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(kRepetitions);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Table(names);
    benchmark::Shutdown();
    fs::remove_all(folder);
    return 0;
}
