// The highlight pass's cost on terminal output: the same megabyte of mixed log and shell
// output (addresses in text, a few colours, Chinese words, lines that wrap) written through
// a Terminal alone and with the pass after every chunk (the default address rule and five
// more), on an 80 x 24 terminal that keeps no scrollback and on one whose 1000-line store
// is full, in 100-byte and 64 KiB chunks. Beside it, the pass in its plain form: every rule
// over every line of the buffer after every chunk (on a shorter stretch of the output where
// that would take minutes). No other program has this pass, so the plain form is the
// yardstick. A table at the end gives each one's cost in milliseconds of CPU per megabyte
// above the terminal alone. Reports only; the numbers depend on the machine and its load.

#include "core/model/records/highlight_model.h"
#include "core/term/highlight/highlight_rules.h"
#include "core/term/highlight/highlight_scan.h"

#include "vantle/terminal.h"
#include "vantle/utf8.h"

#include <benchmark/benchmark.h>

#include <QList>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kInputSize = 1 << 20;
constexpr int kCols = 80;
constexpr int kRows = 24;
constexpr int kFullLines = 1000;
// The plain form's stretch of output for each chunk size.
constexpr size_t kPlainStretchSmallChunks = 32 << 10;

std::string mixedOutput() {
    std::mt19937 random(11);
    const auto pick = [&](int n) { return static_cast<int>(random() % n); };
    const auto address = [&] {
        return std::to_string(pick(224) + 1) + "." + std::to_string(pick(256)) + "." +
               std::to_string(pick(256)) + "." + std::to_string(pick(256));
    };
    const char* users[] = {"deploy", "root", "backup", "www-data"};
    std::string out;
    for (int line = 0; out.size() < kInputSize; ++line) {
        switch (pick(6)) {
            case 0:
                out += "Dec 16 07:52:" + std::to_string(10 + pick(50)) + " web-0" +
                       std::to_string(pick(9)) + " sshd[" + std::to_string(1000 + pick(9000)) +
                       "]: Accepted publickey for " + users[pick(4)] + " from " + address() +
                       " port " + std::to_string(1024 + pick(60000)) + " ssh2";
                break;
            case 1:
                out += "64 bytes from " + address() + ": icmp_seq=" + std::to_string(line) +
                       " ttl=64 time=0." + std::to_string(pick(999)) + " ms";
                break;
            case 2:
                out += "\033[31mERROR\033[0m upstream " + address() + ":" +
                       std::to_string(pick(65536)) +
                       " timed out, see https://status.example.com/incidents/" +
                       std::to_string(pick(9999));
                break;
            case 3:
                out += "WARN 用户 " + std::string(users[pick(4)]) +
                       " 登录 成功 request=" + std::to_string(0x10000000 + pick(0x0FFFFFFF)) + "-" +
                       std::to_string(1000 + pick(8999));
                break;
            case 4:
                out += "drwxr-xr-x  2 " + std::string(users[pick(4)]) + " staff 4096 Dec 16 07:5" +
                       std::to_string(pick(10)) + " \033[01;34mreleases-" + std::to_string(line) +
                       "\033[0m";
                break;
            default:
                // A long line that wraps, with an address near its end.
                out += "user=" + std::string(users[pick(4)]) + " " +
                       std::string(70 + pick(60), '-') + " peer " + address();
                break;
        }
        out += "\r\n";
    }
    return out;
}

QList<std::shared_ptr<HighlightModel>> rules() {
    const std::pair<const char*, const char*> list[] = {
        {R"((\d+\.){3}\d+(:\d+)?)", "#55A9D3"},    {"ERROR|FATAL", "#E06C75"},
        {R"(\bWARN(ING)?\b)", "#E5C07B"},          {R"(user=\w+)", "#98C379"},
        {R"([0-9a-f]{8}-[0-9a-f]{4})", "#C678DD"}, {R"(https?://\S+)", "#61AFEF"},
    };
    QList<std::shared_ptr<HighlightModel>> models;
    for (const auto& [pattern, color] : list) {
        models.push_back(
            std::make_shared<HighlightModel>(QString::number(models.size()), "rule", pattern, color,
                                             vesk::DateTime::fromMillisecondsSinceEpoch(0)));
    }
    return models;
}

// The output as a host delivers it, `size` bytes at a time, decoded once beforehand.
std::vector<std::u32string> chunks(const std::string& input, size_t size) {
    std::vector<std::u32string> out;
    vantle::Utf8Decoder decoder;
    for (size_t at = 0; at < input.size(); at += size) {
        std::u32string text;
        decoder.decode(std::string_view(input).substr(at, size), text);
        out.push_back(std::move(text));
    }
    return out;
}

enum class Mode { Alone, Pass, Plain };

struct Setup {
    std::string name;
    bool full;
    size_t chunk;
    Mode mode;
};

void run(benchmark::State& state, const Setup& setup, const std::string& input) {
    const std::string stretch = setup.mode == Mode::Plain && setup.chunk < 4096
                                    ? input.substr(0, kPlainStretchSmallChunks)
                                    : input;
    const auto pieces = chunks(stretch, setup.chunk);
    vantle::Terminal terminal(setup.full ? kFullLines : kRows);
    terminal.resize(kCols, kRows, 0, 0);
    terminal.onSend = [](const std::u32string&) {};
    for (const auto& piece : chunks(input, 4096)) {
        terminal.write(piece);
    }
    HighlightRules compiled(rules());
    HighlightScan scan;
    scan.changeTextColorExp("bench", terminal, compiled);
    for (auto _ : state) {
        for (const auto& piece : pieces) {
            terminal.write(piece);
            if (setup.mode == Mode::Plain) {
                scan.forget();
            }
            if (setup.mode != Mode::Alone) {
                scan.changeTextColorExp("bench", terminal, compiled);
            }
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stretch.size()));
}

// The console's lines, then the table of costs per megabyte.
class CostReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto rate = run.counters.find("bytes_per_second");
            if (!run.error_occurred && rate != run.counters.end() && rate->second.value > 0) {
                _msPerMb[run.run_name.function_name] = 1e3 * (1 << 20) / rate->second.value;
            }
        }
    }

    void Table() {
        std::printf("\n%-26s %12s %12s %12s\n", "ms of CPU per MB", "no scrollback", "full 1000",
                    "full / none");
        double passCost[2][2] = {};  // [chunk][scrollback]
        int chunkIndex = 0;
        for (const char* chunk : {"100B", "64KiB"}) {
            const auto cost = [&](const char* mode, const char* scrollback) {
                const std::string key = std::string(scrollback) + "/" + chunk;
                const double alone = at("alone/" + key);
                return std::string(mode) == "alone" ? alone
                                                    : at(std::string(mode) + "/" + key) - alone;
            };
            for (const char* mode : {"alone", "pass", "plain"}) {
                const double none = cost(mode, "none");
                const double full = cost(mode, "full");
                std::printf("%-26s %12.2f %12.2f %11.2fx\n",
                            (std::string(mode == std::string("alone")  ? "terminal alone"
                                         : mode == std::string("pass") ? "pass, changed lines"
                                                                       : "pass, every line") +
                             ", " + chunk)
                                .c_str(),
                            none, full, none > 0 ? full / none : 0.0);
            }
            passCost[chunkIndex][0] = cost("pass", "none");
            passCost[chunkIndex][1] = cost("pass", "full");
            ++chunkIndex;
        }
        std::printf("pass, 100 B / 64 KiB chunks: %.2fx with no scrollback, %.2fx with it full\n",
                    passCost[1][0] > 0 ? passCost[0][0] / passCost[1][0] : 0.0,
                    passCost[1][1] > 0 ? passCost[0][1] / passCost[1][1] : 0.0);
        std::printf(
            "goals: the pass's cost with a full scrollback at most 1.1x that with none; "
            "100-byte chunks at most 2x 64 KiB chunks\n");
    }

private:
    double at(const std::string& name) const {
        const auto found = _msPerMb.find(name);
        return found == _msPerMb.end() ? 0 : found->second;
    }
    std::map<std::string, double> _msPerMb;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string input = mixedOutput();
    std::vector<Setup> setups;
    for (const auto& [chunk, chunkName] : {std::pair<size_t, const char*>{100, "100B"},
                                           std::pair<size_t, const char*>{64 << 10, "64KiB"}}) {
        for (const bool full : {false, true}) {
            for (const auto& [mode, modeName] : {std::pair<Mode, const char*>{Mode::Alone, "alone"},
                                                 {Mode::Pass, "pass"},
                                                 {Mode::Plain, "plain"}}) {
                setups.push_back(
                    {std::string(modeName) + "/" + (full ? "full" : "none") + "/" + chunkName, full,
                     chunk, mode});
            }
        }
    }
    for (const Setup& setup : setups) {
        benchmark::RegisterBenchmark(setup.name.c_str(), run, setup, input)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    CostReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Table();
    benchmark::Shutdown();
    return 0;
}
