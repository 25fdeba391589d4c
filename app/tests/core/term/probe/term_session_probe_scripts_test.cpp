// The probe scripts run by bash on this machine against the server states they must
// survive: a frozen /proc/stat of 64 cores, more than 2 TiB of memory, a /sys/class/net with
// bonding_masters beside the interfaces (all in a private mount namespace), a comma locale,
// and a cost in processes that does not grow with the cores. Python's json reads what they
// print, beside our readers.

#include "testing/shell_command.h"

#include "core/model/supervisory_models/cpu_report.h"
#include "core/model/supervisory_models/memory_model.h"
#include "core/model/supervisory_models/network_stat_model.h"
#include "core/model/supervisory_models/top_processes.h"
#include "core/term/probe/term_probes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

using testing_support::runShellCommand;

// A temp folder named after the process id, so test processes running at once do not share files.
// Two objects in one process would get the same folder, and the first destroyed would delete the
// other's files, so each test holds just one.
class ProbeScriptScratch {
public:
    ProbeScriptScratch()
        : path(std::filesystem::temp_directory_path() /
               ("korvane-probe-scripts-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~ProbeScriptScratch() { std::filesystem::remove_all(path); }

    // Replaces a file of the same name. The temporary stream closes at the end of its statement,
    // so the content is on disk before a shell command gets the path.
    std::string write(const std::string& name, const std::string& content) const {
        const std::string file = (path / name).string();
        std::ofstream(file) << content;
        return file;
    }

    const std::filesystem::path path;
};

// The CPU script without its wait, for states that do not move anyway.
std::string probeScript(ServerProbe probe) {
    std::string script = TermProbes::command(probe).toStdString();
    const std::string wait = "korvane_cpu_sleep_interval=3";
    // A script without this text comes back unchanged, which lets the same helper serve the other
    // probes.
    if (const size_t at = script.find(wait); at != std::string::npos) {
        script.replace(at, wait.size(), "korvane_cpu_sleep_interval=0");
    }
    return script;
}

// A /proc/stat of `cores` cores and the aggregate line.
std::string frozenProcStat(int cores) {
    // The aggregate is the sum of the core lines below: 64 cores give 6400, 3200 and 64000 against
    // 100, 50 and 1000 for each core.
    std::string text = "cpu  " + std::to_string(cores * 100) + " 0 " + std::to_string(cores * 50) +
                       " " + std::to_string(cores * 1000) + " 0 0 0 0 0 0\n";
    for (int i = 0; i < cores; ++i) {
        text += "cpu" + std::to_string(i) + " 100 0 50 1000 0 0 0 0 0 0\n";
    }
    // The lines after the cores must not be counted as cores, or the test would find more than 65
    // entries.
    return text + "intr 1 2 3\nctxt 5\nbtime 1\n";
}

// Root alone is not enough, since a container may still refuse the namespace; "ok" is printed only
// once unshare has really worked.
bool mayUnshare() {
    return geteuid() == 0 && runShellCommand("unshare -m true && echo ok") == "ok\n";
}

// Evaluates a Python expression on the parsed document d. The error output is joined to the
// result, so a document that json refuses shows up as a traceback in the failed comparison.
std::string pythonCheck(const std::string& file, const std::string& expression) {
    const std::string program = file + ".py";
    std::ofstream(program) << "import json, sys\nd = json.load(open(sys.argv[1]))\nprint("
                           << expression << ")\n";
    std::string out = runShellCommand("python3 " + program + " " + file + " 2>&1");
    // For empty output find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    return out.substr(0, out.find_last_not_of('\n') + 1);
}

TEST(ProbeScripts, ReadAFrozenLargeServerWithOddNetworkEntries) {
    if (!mayUnshare()) {
        GTEST_SKIP() << "no private mount namespace here (needs root)";
    }
    ProbeScriptScratch scratch;
    const std::string stat = scratch.write("stat", frozenProcStat(64));
    // The total is 3 TiB in kB, too large for a signed 32-bit number. SwapCached is there to be
    // confused with Cached: used must be 3221225472 - 1000 - 10 - 20 = 3221224442, without the
    // 999.
    const std::string meminfo = scratch.write(
        "meminfo",
        "MemTotal:       3221225472 kB\nMemFree:        1000 kB\nBuffers:        10 kB\n"
        "Cached:         20 kB\nSwapCached:     999 kB\nSwapTotal:      0 kB\nSwapFree:       0 "
        "kB\n");
    const std::string cpu = scratch.write("cpu.sh", probeScript(ServerProbe::Cpu));
    const std::string memory = scratch.write("memory.sh", probeScript(ServerProbe::Memory));
    const std::string network = scratch.write("network.sh", probeScript(ServerProbe::Network));
    const std::string out = (scratch.path / "out").string();
    const std::string net = "/sys/class/net";
    // The mounts exist only inside this one unshare, so all three scripts run in it, while their
    // output goes to the scratch folder and stays readable outside. The tmpfs hides the machine's
    // real interfaces. The steps are joined by &&, so a failed mount leaves no output to check
    // instead of figures from the real machine.
    runShellCommand(
        "unshare -m bash -c 'mount --bind " + stat + " /proc/stat && mount --bind " + meminfo +
        " /proc/meminfo && mount -t tmpfs none " + net + " && mkdir -p " + net +
        "/veth0a1/statistics " + net + "/lo/statistics " + net + "/veth/statistics && echo 5 >" +
        net + "/veth0a1/statistics/rx_bytes && echo 6 >" + net +
        "/veth0a1/statistics/tx_bytes && echo 1 >" + net + "/veth/statistics/rx_bytes && echo 1 >" +
        net + "/veth/statistics/tx_bytes && echo bond0 >" + net + "/bonding_masters && bash " +
        cpu + " >" + out + ".cpu && bash " + memory + " >" + out + ".memory && bash " + network +
        " >" + out + ".network'");

    // The aggregate and 64 cores make 65 entries. The counters stand still, so every share has to
    // come out as 0, and as a whole number: a single 0.0 would make the sum print as 0.0.
    EXPECT_EQ(
        pythonCheck(out + ".cpu", "len(d['cpu']), sum(c['total'] + c['idle'] for c in d['cpu'])"),
        "65 0");
    EXPECT_EQ(pythonCheck(out + ".memory", "d['memory']['total'], d['memory']['used']"),
              "3221225472 3221224442");
    // Python prints the keys in the order of the document, so this also fixes their order. Neither
    // lo, veth nor bonding_masters may appear.
    EXPECT_EQ(pythonCheck(out + ".network", "d['networkStat']"),
              "[{'interface': 'veth0a1', 'rxBytes': 5, 'txBytes': 6}]");

    const auto readFile = [](const std::string& file) {
        std::ifstream in(file);
        return parseJson(QByteArray::fromStdString(
            {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}));
    };
    EXPECT_EQ(CpuReport::fromJson(readFile(out + ".cpu")).cpu.size(), 65);
    EXPECT_EQ(MemoryModel::fromJson(readFile(out + ".memory")).total, 3221225472);
    EXPECT_EQ(NetworkStatModel::fromJson(readFile(out + ".network")).networkStat.size(), 1);
}

TEST(ProbeScripts, StartAsManyProcessesForSixtyFourCoresAsForOne) {
    if (!mayUnshare()) {
        GTEST_SKIP() << "no private mount namespace here (needs root)";
    }
    ProbeScriptScratch scratch;
    const std::string cpu = scratch.write("cpu.sh", probeScript(ServerProbe::Cpu));
    // Only the stat file differs between two calls, so a different count can come only from the
    // number of cores. strace follows the children too, so processes started by subshells are
    // counted.
    const auto processesFor = [&](int cores) {
        const std::string stat =
            scratch.write("stat" + std::to_string(cores), frozenProcStat(cores));
        const std::string trace = (scratch.path / ("trace" + std::to_string(cores))).string();
        runShellCommand("unshare -m bash -c 'mount --bind " + stat +
                        " /proc/stat && strace -f -qq -e trace=clone,clone3,fork,vfork -o " +
                        trace + " bash " + cpu + " >/dev/null'");
        return runShellCommand("grep -c -E 'clone|fork' " + trace);
    };
    const std::string one = processesFor(1);
    // Without a trace file grep prints no count, and two empty results would compare equal below.
    EXPECT_FALSE(one.empty());
    EXPECT_EQ(processesFor(64), one);
}

// Under a locale with decimal commas (made here with localedef, as a server would have it)
// the shares still print with points.
TEST(ProbeScripts, PrintPointsUnderACommaLocale) {
    ProbeScriptScratch scratch;
    const std::string locales = (scratch.path / "locales").string();
    // The locale is compiled into the scratch folder and found through LOCPATH, so nothing is
    // installed on the machine.
    runShellCommand("mkdir -p " + locales + " && localedef -i de_DE -f UTF-8 " + locales +
                    "/de_DE.UTF-8 2>/dev/null");
    const std::string env = "env LOCPATH=" + locales + " LC_ALL=de_DE.UTF-8 ";
    // A locale that cannot be loaded falls back to points without failing, and the test would then
    // pass without having tried a comma.
    if (runShellCommand(env + "bash -c \"printf %.1f 1\"") != "1,0") {
        GTEST_SKIP() << "localedef could not make de_DE.UTF-8 here";
    }
    for (const ServerProbe probe :
         {ServerProbe::TopProcesses, ServerProbe::Cpu, ServerProbe::Memory, ServerProbe::Disk}) {
        // Both files are overwritten on each round. A share printed as 1,5 would break the JSON,
        // and a traceback would stand in place of "dict".
        const std::string script = scratch.write("probe.sh", probeScript(probe));
        const std::string out = scratch.write("out.json", runShellCommand(env + "bash " + script));
        EXPECT_EQ(pythonCheck(out, "type(d).__name__"), "dict") << script;
    }
    // Disk is last in the list above, so this file still holds its document; another order would
    // break the check of fsSize.
    const std::string out = scratch.path / "out.json";
    EXPECT_EQ(pythonCheck(out, "all(type(f['size']) is str for f in d['fsSize'])"), "True");
}

}  // namespace
