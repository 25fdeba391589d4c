#include "ssh_bench.h"

#include "delay_relay.h"

#include "platform/startup/tuned_copies.h"

#include "testing/resident_memory.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <tuple>

namespace bench {
namespace {

struct Options {
    std::string cipher = "aes128-gcm@openssh.com";
    int roundTripMs = 0;
    // --size-mb, when given.
    std::optional<uint64_t> bytes;
    std::optional<cpu_set_t> relayCores;
};

Options& options() {
    static Options values;
    return values;
}

std::vector<Link>& linkList() {
    static std::vector<Link> list;
    return list;
}

std::vector<std::unique_ptr<DelayRelay>>& relays() {
    static std::vector<std::unique_ptr<DelayRelay>> list;
    return list;
}

std::map<std::tuple<std::string, bool, std::string>, Figures>& figuresOf() {
    static std::map<std::tuple<std::string, bool, std::string>, Figures> table;
    return table;
}

// What follows `option` (as "--name=") on the command line, when it is there.
std::optional<std::string> optionValue(int argc, char** argv, std::string_view option) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with(option)) {
            return std::string(argv[i] + option.size());
        }
    }
    return std::nullopt;
}

// The value of --<name>=<digits> within [least, most]; `fallback` when it is not given,
// nothing (with the reason on stderr) when it is no such number.
std::optional<uint64_t> numberOption(int argc, char** argv, std::string_view option, uint64_t least,
                                     uint64_t most, uint64_t fallback) {
    const std::optional<std::string> text = optionValue(argc, argv, option);
    if (!text) {
        return fallback;
    }
    // Digits only, and few enough that they cannot overflow.
    const bool digits =
        !text->empty() && text->size() <= 9 && std::all_of(text->begin(), text->end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        });
    const uint64_t value = digits ? std::stoull(*text) : 0;
    if (!digits || value < least || value > most) {
        std::fprintf(stderr, "%.*s takes a whole number from %llu to %llu, not \"%s\"\n",
                     int(option.size() - 1), option.data(), static_cast<unsigned long long>(least),
                     static_cast<unsigned long long>(most), text->c_str());
        return std::nullopt;
    }
    return value;
}

bool readOptions(int argc, char** argv) {
    options().cipher = optionValue(argc, argv, "--cipher=").value_or(options().cipher);
    const std::optional<std::string> cores = optionValue(argc, argv, "--server-cores=");
    const std::optional<uint64_t> roundTrip = numberOption(argc, argv, "--rtt-ms=", 0, 10000, 0);
    const std::optional<uint64_t> size = numberOption(argc, argv, "--size-mb=", 1, 65536, 0);
    if (!roundTrip || !size || (cores && !takeServerCores(*cores))) {
        return false;
    }
    if (const std::optional<std::string> list = optionValue(argc, argv, "--relay-cores=")) {
        cpu_set_t set;
        if (!parseCores(*list, set)) {
            std::fprintf(stderr, "not a list of cores: %s\n", list->c_str());
            return false;
        }
        options().relayCores = set;
        std::printf("the relay runs on cores %s\n", list->c_str());
    }
    options().roundTripMs = int(*roundTrip);
    if (*size > 0) {
        options().bytes = *size * kMiB;
    }
    return true;
}

// The links of the run, with a relay for each round trip but the loopback's; throws when a
// relay cannot start.
void openLinks() {
    const auto server = uint16_t(std::stoi(sshd("PORT")));
    const int roundTrip = options().roundTripMs;
    const uint64_t bytes =
        options().bytes.value_or(roundTrip == 0 ? kLoopbackBytes : kLongLinkBytes);
    if (roundTrip == 0) {
        linkList() = {Link{"direct", false, 0, server, bytes, false}};
        return;
    }
    for (const int trip : {0, roundTrip}) {
        relays().push_back(std::make_unique<DelayRelay>(server, trip, options().relayCores));
        trustServerOnPort(relays().back()->port());
    }
    linkList() = {
        Link{"direct", false, 0, server, kCheckBytes, true},
        Link{"relay 0 ms", true, 0, relays()[0]->port(), kCheckBytes, true},
        Link{"relay " + std::to_string(roundTrip) + " ms", true, roundTrip, relays()[1]->port(),
             bytes, false},
    };
}

std::string direction(bool upload) {
    return upload ? "upload" : "download";
}

std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A table of right-aligned columns under their headers; the first column holds the labels.
struct Column {
    std::string header;
    std::vector<std::string> cells;
};

void printTable(const std::vector<Column>& columns) {
    std::vector<size_t> widths;
    size_t rows = 0;
    for (const Column& column : columns) {
        size_t width = column.header.size();
        for (const std::string& cell : column.cells) {
            width = std::max(width, cell.size());
        }
        widths.push_back(width);
        rows = std::max(rows, column.cells.size());
    }
    const auto line = [&](const std::function<const std::string&(const Column&)>& text) {
        for (size_t i = 0; i < columns.size(); ++i) {
            std::printf(i == 0 ? "%-*s" : "  %*s", int(widths[i]), text(columns[i]).c_str());
        }
        std::printf("\n");
    };
    line([](const Column& column) -> const std::string& { return column.header; });
    for (size_t row = 0; row < rows; ++row) {
        line([row](const Column& column) -> const std::string& { return column.cells[row]; });
    }
}

std::vector<std::string> contenders(const SshBenchmark& benchmark) {
    std::vector<std::string> all = benchmark.ours;
    all.push_back(benchmark.peer);
    return all;
}

// Every contender keeps kRelayShare of its direct rate through the relay at 0 ms; the
// shares are printed.
bool relayHolds(const SshBenchmark& benchmark) {
    const Link& direct = linkList()[0];
    const Link& relayed = linkList()[1];
    std::printf(
        "\nthe relay's check: %llu MiB each way, directly and through the relay at 0 ms, the best "
        "of %d rounds\n",
        static_cast<unsigned long long>(kCheckBytes / kMiB), kCheckRounds);
    Column label{"MB/s", {}}, directRates{direct.name, {}}, relayRates{relayed.name, {}},
        shares{"share", {}};
    bool holds = true;
    for (const std::string& contender : contenders(benchmark)) {
        for (const bool upload : {true, false}) {
            const double alone = figures(direct, upload, contender).rate;
            const double through = figures(relayed, upload, contender).rate;
            const double share = alone > 0 ? through / alone : 0;
            holds = holds && share >= kRelayShare;
            label.cells.push_back(contender + " " + direction(upload));
            directRates.cells.push_back(fixed(alone, 1));
            relayRates.cells.push_back(fixed(through, 1));
            shares.cells.push_back(fixed(share * 100, 0) + "%" +
                                   (share >= kRelayShare ? "" : " (misses)"));
        }
    }
    printTable({label, directRates, relayRates, shares});
    std::printf("every contender keeps %.0f%% of its direct rate through the relay: %s\n",
                kRelayShare * 100, holds ? "yes" : "NO, the relay may have been the limit");
    return holds;
}

// OpenSSH's rate on `link` lies within kWindowSlack of its window over the round trip, where
// that is what bounds it; printed.
bool windowHolds(const SshBenchmark& benchmark, const Link& link) {
    if (link.roundTripMs < kWindowCheckFromMs) {
        std::printf("%s's window is not checked below %d ms\n", benchmark.peer.c_str(),
                    kWindowCheckFromMs);
        return true;
    }
    const double bound = double(kOpenSshWindow) / 1e6 / (link.roundTripMs / 1000.0);
    bool holds = true;
    std::printf(
        "%s through the relay at %d ms, against its window of %llu MiB over the round "
        "trip (%.1f MB/s):",
        benchmark.peer.c_str(), link.roundTripMs,
        static_cast<unsigned long long>(kOpenSshWindow / kMiB), bound);
    for (const bool upload : {true, false}) {
        const double share = figures(link, upload, benchmark.peer).rate / bound;
        const bool within = share >= 1 - kWindowSlack && share <= 1 + kWindowSlack;
        holds = holds && within;
        std::printf(" %s %.0f%%%s", direction(upload).c_str(), share * 100,
                    within ? "" : " (misses)");
    }
    std::printf("\nwithin %.0f%% of it: %s\n", kWindowSlack * 100,
                holds ? "yes" : "NO, the relay, not the window, may have set it");
    return holds;
}

// Rates, ratios (when they count), what we kept in flight, gaps and peak memory on `link`.
void printLinkTable(const SshBenchmark& benchmark, const Link& link, bool ratiosCount) {
    std::printf("\n%s, %llu MiB each way\n", link.name.c_str(),
                static_cast<unsigned long long>(link.bytes / kMiB));
    std::vector<Column> columns{{"MB/s", {"upload", "download"}}};
    const auto add = [&](const std::string& header, const std::function<std::string(bool)>& cell) {
        columns.push_back({header, {cell(true), cell(false)}});
    };
    for (const std::string& contender : contenders(benchmark)) {
        add(contender,
            [&](bool upload) { return fixed(figures(link, upload, contender).rate, 1); });
    }
    for (const std::string& contender : benchmark.ours) {
        add(contender + "/", [&](bool upload) {
            const double peer = figures(link, upload, benchmark.peer).rate;
            return ratiosCount && peer > 0
                       ? fixed(figures(link, upload, contender).rate / peer, 2) + "x"
                       : std::string("--");
        });
    }
    if (link.roundTripMs > 0) {
        for (const std::string& contender : benchmark.ours) {
            add(contender + " in flight", [&](bool upload) {
                const double bytes =
                    figures(link, upload, contender).rate * 1e6 * link.roundTripMs / 1000.0;
                return fixed(bytes / double(kMiB), 2) + " MiB";
            });
        }
    }
    for (const std::string& contender : benchmark.ours) {
        add(contender + " gap", [&](bool upload) {
            return std::to_string(figures(link, upload, contender).longestGapMs) + " ms";
        });
    }
    for (const std::string& contender : benchmark.ours) {
        add(contender + " peak", [&](bool upload) {
            return std::to_string(figures(link, upload, contender).peakResident / kMiB) + " MiB";
        });
    }
    printTable(columns);
    if (benchmark.printNotes) {
        benchmark.printNotes(link);
    }
}

// "<contender>/<upload|download>/<link>/round:<round>", run once and timed by the contender.
void registerRound(const SshBenchmark& benchmark, const Link& link, bool upload, int round) {
    for (const auto& [name, run] : benchmark.rounds) {
        const std::string title =
            name + "/" + direction(upload) + "/" + link.name + "/round:" + std::to_string(round);
        benchmark::RegisterBenchmark(
            title.c_str(),
            [run, link, upload](benchmark::State& state) { run(state, link, upload); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseManualTime();
    }
}

void printSummary(const SshBenchmark& benchmark) {
    std::printf("\ncipher %s; the best of %d rounds\n", cipher().c_str(), kRounds);
    if (linkList().size() == 1) {
        printLinkTable(benchmark, linkList()[0], true);
    } else {
        const bool relayed = relayHolds(benchmark);
        const bool window = windowHolds(benchmark, linkList().back());
        // The relay at 0 ms has had its say in the check.
        for (const Link& link : linkList()) {
            if (!(link.relayed && link.check)) {
                printLinkTable(benchmark, link, !link.relayed || (relayed && window));
            }
        }
        if (!relayed || !window) {
            std::printf(
                "\nthe relay may have set the rates through it: none of their ratios counts\n");
        }
    }
    std::printf(
        "ratios against %s; in flight: the rate times the round trip; gap: the longest wait "
        "of our event loop; peak: our resident memory\n",
        benchmark.peer.c_str());
}

// Every hop of the long link is a loopback connection: the server's to the relay, the
// relay's to the clients. Under BBR, the default of many kernels, such a hop stalls at random
// while the relay holds the link's bytes: a download at 10 ms ran 33 MB/s in one round and
// 290 in the next, and OpenSSH's sftp once took 97 s for 128 MiB at 200 ms, while under
// CUBIC the same rounds held steady. Both contenders suffered alike, but a rate that depends
// on the stalls measures the kernel, so the benchmark runs in a network namespace of its
// own, whose TCP uses CUBIC, with nothing else of the machine's traffic in it.
bool isolateNetwork(const std::string& name) {
    if (unshare(CLONE_NEWNET) != 0) {
        std::fprintf(stderr, "%s: no network namespace of its own: %s\n", name.c_str(),
                     std::strerror(errno));
        return false;
    }
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq loopback{};
    std::strcpy(loopback.ifr_name, "lo");
    const bool up = probe >= 0 && ioctl(probe, SIOCGIFFLAGS, &loopback) == 0 &&
                    (loopback.ifr_flags |= IFF_UP, ioctl(probe, SIOCSIFFLAGS, &loopback) == 0);
    if (probe >= 0) {
        close(probe);
    }
    const char* const control = "/proc/sys/net/ipv4/tcp_congestion_control";
    std::ofstream(control) << "cubic\n";
    std::string chosen;
    std::ifstream(control) >> chosen;
    if (!up || chosen != "cubic") {
        std::fprintf(stderr, "%s: the namespace's loopback is %s, its TCP uses %s\n", name.c_str(),
                     up ? "up" : "down", chosen.c_str());
        return false;
    }
    std::printf("in a network namespace of its own, TCP's congestion control %s\n", chosen.c_str());
    return true;
}

}  // namespace

void Figures::addRun(uint64_t bytes, double seconds) {
    rate = std::max(rate, megabytesPerSecond(bytes, seconds));
}

const std::string& cipher() {
    return options().cipher;
}

const std::vector<Link>& links() {
    return linkList();
}

Figures& figures(const Link& link, bool upload, const std::string& contender) {
    return figuresOf()[{link.name, upload, contender}];
}

double timeOurs(Figures& entry, uint64_t bytes, const std::function<void()>& transfer) {
    // The peak starts over from the current size.
    std::ofstream("/proc/self/clear_refs") << "5";
    QElapsedTimer clock;
    clock.start();
    const EventLoopGaps gaps;
    transfer();
    const double seconds = clock.nsecsElapsed() / 1e9;
    entry.longestGapMs = std::max(entry.longestGapMs, gaps.longestMs());
    entry.peakResident =
        std::max(entry.peakResident, testing_support::residentStatusField("VmHWM"));
    entry.addRun(bytes, seconds);
    return seconds;
}

int runSshBenchmark(int argc, char** argv, const SshBenchmark& benchmark) {
    // Our client copies as the application does.
    relaunchWithTunedCopies(argv);
    benchmark::Initialize(&argc, argv);
    if (!readOptions(argc, argv) || !isolateNetwork(benchmark.name) ||
        !startSshd(benchmark.name, cipher())) {
        return 1;
    }
    // The relays' processes start while this one has a single thread: a fork copies only
    // the thread that calls it, and a lock another thread held would stay locked there.
    try {
        openLinks();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", benchmark.name.c_str(), error.what());
        stopSshd();
        return 1;
    }
    if (options().roundTripMs > 0) {
        std::printf("through a relay that holds every byte %.1f ms each way\n",
                    options().roundTripMs / 2.0);
    }
    bool failed = false;
    {
        QCoreApplication application(argc, argv);
        if (benchmark.prepare) {
            benchmark.prepare();
        }
        // The contenders take turns on every link, so that a change of the machine's load
        // falls on all of them. Uploads come first: a download may read what they wrote.
        for (const bool upload : {true, false}) {
            for (int round = 1; round <= kCheckRounds; ++round) {
                for (const Link& link : linkList()) {
                    if (round <= (link.check ? kCheckRounds : kRounds)) {
                        registerRound(benchmark, link, upload, round);
                    }
                }
            }
        }
        try {
            benchmark::RunSpecifiedBenchmarks();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", benchmark.name.c_str(), error.what());
            failed = true;
        }
        if (!failed) {
            printSummary(benchmark);
        }
    }
    relays().clear();
    stopSshd();
    return failed ? 1 : 0;
}

}  // namespace bench
