// The server probes of a live tab, end to end against the loopback sshd (this machine): the
// scripts' documents parse for awkward process names, the tick schedule on the stepped
// clock as the server sees it, the stop once the connection is gone, the figures agreeing
// with the server's own, and a hanging df that holds up nothing else.

#include "console_capture.h"
#include "manual_timer_source.h"
#include "ssh_test_support.h"
#include "term_world.h"

#include "testing/shell_command.h"
#include "testing/sshd_server.h"

#include "core/term/probe/term_probes.h"
#include "core/term/term_model.h"
#include "platform/ssh/sftp/sftp_client.h"
#include "platform/ssh/ssh_client.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using testing_support::runShellCommand;

// A folder the test user of the server can enter and write, removed at the end.
class ProbeScratch {
public:
    ProbeScratch()
        : path(std::filesystem::temp_directory_path() /
               ("korvane-probes-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path);
        ::chmod(path.c_str(), 0777);
    }
    ~ProbeScratch() { std::filesystem::remove_all(path); }

    std::string file(const std::string& name, const std::string& content, bool executable) const {
        const std::string target = (path / name).string();
        std::ofstream(target) << content;
        ::chmod(target.c_str(), executable ? 0755 : 0666);
        return target;
    }

    const std::filesystem::path path;
};

// A program named `name` that keeps one CPU busy, so that it ranks among the top processes.
class BusyProgram {
public:
    BusyProgram(const ProbeScratch& scratch, const std::string& name)
        : _path((scratch.path / name).string()) {
        std::filesystem::copy_file("/usr/bin/yes", _path);
        _pid = fork();
        if (_pid == 0) {
            // Ends with the test even when the test aborts (a sanitizer's report) before its
            // destructor runs; a survivor would keep ctest waiting on its output.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            freopen("/dev/null", "w", stdout);
            execl(_path.c_str(), _path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~BusyProgram() {
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
    }

private:
    std::string _path;
    pid_t _pid = -1;
};

// What a probe script prints on the server, read with the oracle: Python's json.
std::string pythonReads(const std::string& document, const std::string& expression) {
    ProbeScratch scratch;
    const std::string file = scratch.file("document.json", document, false);
    const std::string program = scratch.file(
        "read.py",
        "import json, sys\nd = json.load(open(sys.argv[1]))\nprint(" + expression + ")\n", false);
    std::string read = runShellCommand("python3 " + program + " " + file + " 2>&1");
    return read.substr(0, read.find_last_not_of('\n') + 1);
}

// The kinds of command the server ran, as its logging wrapper saw them.
std::string loggingWrapper(const std::filesystem::path& log, bool dry) {
    return "#!/bin/bash\n"
           "case $SSH_ORIGINAL_COMMAND in\n"
           "'') kind=shell ;;\n"
           "*sftp-server*) kind=sftp ;;\n"
           "pwd) kind=pwd ;;\n"
           "*korvane_cpu_*) kind=cpu ;;\n"
           "*korvane_net_*) kind=network ;;\n"
           "*korvane_top_process_*) kind=top ;;\n"
           "*/proc/meminfo*) kind=memory ;;\n"
           "*'df -x'*) kind=disk ;;\n"
           "*) kind=other ;;\n"
           "esac\n"
           "echo $kind >>" +
           log.string() +
           "\n"
           "case $kind in\n"
           "shell) exec -a -bash /bin/bash ;;\n"
           "sftp) exec /usr/lib/openssh/sftp-server ;;\n"
           "esac\n" +
           (dry ? "exit 0\n" : "") + "exec /bin/bash -c \"$SSH_ORIGINAL_COMMAND\"\n";
}

std::map<std::string, int> probeLogCounts(const std::filesystem::path& log) {
    std::map<std::string, int> counts;
    std::ifstream in(log);
    for (std::string kind; std::getline(in, kind);) {
        if (kind != "shell" && kind != "sftp" && kind != "other") {
            ++counts[kind];
        }
    }
    return counts;
}

std::string describeCounts(const std::map<std::string, int>& counts) {
    std::string text;
    for (const auto& [kind, count] : counts) {
        text += kind + "=" + std::to_string(count) + " ";
    }
    return text;
}

int64_t meminfoKilobytes(const std::string& key) {
    return std::stoll(runShellCommand("awk '/^" + key + ":/ {print $2}' /proc/meminfo"));
}

class TermProbesLive : public SshdTermWorld {
protected:
    void SetUp() override {
        SshdTermWorld::SetUp();
        if (IsSkipped()) {
            return;
        }
        clock = std::make_shared<ManualTimerSource>();
        TimerSource::install(clock);
    }
    void TearDown() override {
        TimerSource::install(nullptr);
        SshdTermWorld::TearDown();
    }

    // A host of a second server, whose host keys the product folder then remembers too.
    void step(int seconds = 1) {
        for (int i = 0; i < seconds; ++i) {
            clock->advance(1s);
        }
    }

    std::shared_ptr<ManualTimerSource> clock;
};

TEST_F(TermProbesLive, EveryScriptPrintsJsonBesideAProgramWithQuotesAndBackslashes) {
    ProbeScratch scratch;
    const BusyProgram busy(scratch, "a \"b\\c");
    const auto tab = open(passwordHost(QStringLiteral("scripts")));
    ASSERT_EQ(tab->status.get(), TermStatus::Connected);
    struct Case {
        ServerProbe probe;
        const char* check;  // a Python expression on the document d
        const char* expected;
    };
    const Case cases[] = {
        {ServerProbe::Cpu, "d['cpu'][0]['name'], len(d['cpu']) > 1", "cpu True"},
        {ServerProbe::Memory, "d['memory']['total']", nullptr},
        {ServerProbe::Disk, "[f['mount'] for f in d['fsSize']].count('/')", "1"},
        {ServerProbe::Network, "'lo' in [n['interface'] for n in d['networkStat']]", "False"},
        {ServerProbe::TopProcesses, "'a \"b\\\\c' in [p['name'] for p in d['top_processes']]",
         "True"},
    };
    for (const Case& c : cases) {
        // On a busy machine the program need not be among the five busiest: the top list is
        // asked here for every process, which is the script's own argument.
        const QString command =
            c.probe == ServerProbe::TopProcesses
                ? QStringLiteral("set -- 100000\n") + TermProbes::command(c.probe)
                : TermProbes::command(c.probe);
        const QByteArray output = runTask(tab->sshClient->exec(command)).output;
        const std::string read = pythonReads(output.toStdString(), c.check);
        if (c.expected) {
            EXPECT_EQ(read, c.expected) << output.toStdString();
        } else {
            EXPECT_EQ(read, std::to_string(meminfoKilobytes("MemTotal")));
        }
    }
}

TEST_F(TermProbesLive, ATabAgreesWithTheServer) {
    const auto tab = open(passwordHost(QStringLiteral("agree")));
    ASSERT_EQ(tab->status.get(), TermStatus::Connected);
    // The runs of the start, before any tick.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->memoryModel.get().history.size() == 1; }, 30000));
    EXPECT_EQ(tab->memoryModel.get().total, meminfoKilobytes("MemTotal"));
    // The working directory is asked beside the probes, and may answer after them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab->currentPath.get() == qsshd("HOME_DIR"); }, 30000))
        << tab->currentPath.get().toStdString();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !tab->fileSystemData.get().fsSize.isEmpty(); }, 30000));
    const auto root = std::find_if(tab->fileSystemData.get().fsSize.begin(),
                                   tab->fileSystemData.get().fsSize.end(),
                                   [](const FileSystemInfo& fs) { return fs.mount == "/"; });
    ASSERT_NE(root, tab->fileSystemData.get().fsSize.end());
    EXPECT_EQ(root->size, std::stoll(runShellCommand("df --output=size / | tail -n 1")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !tab->topProcesses.get().topProcesses.isEmpty(); }, 30000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !tab->networkStatModel.get().networkStat.isEmpty(); }, 30000));

    // The first tick's network sample lies between two readings of the kernel's counters.
    const NetworkStat first = tab->networkStatModel.get().networkStat.first();
    ASSERT_TRUE(first.interface && first.rxBytes);
    const std::string counter =
        "/sys/class/net/" + first.interface->toStdString() + "/statistics/rx_bytes";
    const auto readCounter = [&] { return std::stoll(runShellCommand("cat " + counter)); };
    const int64_t before = readCounter();
    int changes = 0;
    const QMetaObject::Connection watch = QObject::connect(
        &tab->networkStatModel, &ObservableSignal::changed, [&changes] { ++changes; });
    step();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes == 1; }, 30000));
    const int64_t after = readCounter();
    QObject::disconnect(watch);
    const NetworkStat second = tab->networkStatModel.get().networkStat.first();
    EXPECT_GE(*second.rxBytes, before);
    EXPECT_LE(*second.rxBytes, after);
    // The second sample is the first with a rate.
    EXPECT_EQ(second.history.size(), 1);

    // The first CPU figures: the aggregate line first, then the cores.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tab->cpuReport.get().cpu.isEmpty(); }, 30000));
    EXPECT_EQ(tab->cpuReport.get().cpu.first().name, "cpu");
    EXPECT_EQ(tab->cpuReport.get().cpu.size(),
              std::stoll(runShellCommand("grep -c '^cpu' /proc/stat")));
}

struct UnansweredCase {
    const char* what;
    const char* hangingCd;  // a cd whose question the server never answers
    const char* nextCd;
};

// The server never answers the test of one cd, or the question of the home folder that a
// cd of "~" asks: ten seconds later on the test clock the cd counts as not existing, and
// the cd entered after it is still followed.
TEST_F(TermProbesLive, AQuestionOfACdWithoutAnAnswerInTenSecondsCountsAsNotExisting) {
    ProbeScratch scratch;
    const std::filesystem::path pidFile = scratch.path / "hang.pid";
    const std::string wrapper = scratch.file("hangwrap",
                                             "#!/bin/bash\n"
                                             "case $SSH_ORIGINAL_COMMAND in\n"
                                             "'') exec -a -bash /bin/bash ;;\n"
                                             "*sftp-server*) exec /usr/lib/openssh/sftp-server ;;\n"
                                             "*korvane-hang*|*'\"$HOME\"'*) echo $$ >" +
                                                 pidFile.string() +
                                                 "; exec sleep 600 ;;\n"
                                                 "esac\n"
                                                 "exec /bin/bash -c \"$SSH_ORIGINAL_COMMAND\"\n",
                                             true);
    KORVANE_START_SSHD(server, "ForceCommand " + wrapper,
                       "Subsystem sftp /usr/lib/openssh/sftp-server");
    const auto tab = open(secondServerHost(server, QStringLiteral("hang")));
    ASSERT_EQ(tab->status.get(), TermStatus::Connected) << screen(*tab).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->currentPath.get() == qsshd("HOME_DIR"); }, 30000))
        << tab->currentPath.get().toStdString();

    const UnansweredCase cases[] = {
        {"the directory test", "/korvane-hang", "/tmp"},
        {"the home folder", "~", "/"},
    };
    for (const UnansweredCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(pidFile);
        tab->trackDirectory(QString::fromUtf8(c.hangingCd));
        tab->trackDirectory(QString::fromUtf8(c.nextCd));
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(pidFile); }, 30000));
        EXPECT_FALSE(tab->isTrackingIdle());
        clock->advance(10s);
        EXPECT_TRUE(QTest::qWaitFor([&] { return tab->isTrackingIdle(); }, 30000));
        EXPECT_EQ(tab->currentPath.get(), QString::fromUtf8(c.nextCd));
        runShellCommand("kill -KILL $(cat '" + pidFile.string() + "') 2>/dev/null");
    }
}

// Ticks 0 to 24 as the server logs them, one step of the clock at a time: the working
// directory once, then network every 2 s, CPU, memory and disk every 3 s and the top
// processes every 4 s; and nothing once the connection's sshd process has gone.
TEST_F(TermProbesLive, TheServerSeesTheScheduleAndNothingOnceTheConnectionIsGone) {
    ProbeScratch scratch;
    const std::filesystem::path log = scratch.path / "exec.log";
    const std::string wrapper = scratch.file("logwrap", loggingWrapper(log, true), true);
    KORVANE_START_SSHD(server, "ForceCommand " + wrapper,
                       "Subsystem sftp /usr/lib/openssh/sftp-server");
    const ConsoleCapture console;
    const auto tab = open(secondServerHost(server, QStringLiteral("schedule")));
    ASSERT_EQ(tab->status.get(), TermStatus::Connected) << screen(*tab).toStdString();

    std::map<std::string, int> expected{{"pwd", 1},    {"network", 1}, {"cpu", 1},
                                        {"memory", 1}, {"disk", 1},    {"top", 1}};
    const auto reaches = [&] {
        return QTest::qWaitFor([&] { return probeLogCounts(log) == expected; }, 30000);
    };
    ASSERT_TRUE(reaches()) << describeCounts(probeLogCounts(log));
    for (int t = 0; t <= 24; ++t) {
        if (t % 2 == 0) {
            ++expected["network"];
        }
        if (t % 3 == 0) {
            ++expected["cpu"];
            ++expected["memory"];
            ++expected["disk"];
        }
        if (t % 4 == 0) {
            ++expected["top"];
        }
        step();
        ASSERT_TRUE(reaches()) << "tick " << t << ": " << describeCounts(probeLogCounts(log));
    }
    EXPECT_EQ(tab->tick, 25);
    // Every run printed nothing: no document, so the models are as the tab began, and each
    // failing probe was reported once; an empty working directory is taken as it is.
    EXPECT_TRUE(tab->cpuReport.get().cpu.isEmpty());
    EXPECT_EQ(tab->memoryModel.get().total, 0);
    EXPECT_TRUE(tab->memoryModel.get().history.isEmpty());
    EXPECT_TRUE(tab->networkStatModel.get().networkStat.isEmpty());
    EXPECT_EQ(tab->currentPath.get(), "");
    for (const char* probe : {"network", "CPU", "memory", "disk", "top processes"}) {
        const std::string line = std::string("Server probe (") + probe + ") failed";
        const std::string text = console.text();
        size_t count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
            ++count;
        }
        EXPECT_EQ(count, 1) << line;
    }

    // The connection's processes on the server: the listener's children and theirs.
    const std::string listener = server.get("PID");
    runShellCommand("for p in $(pgrep -P " + listener + "); do kill -KILL $(pgrep -P $p) $p; done");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tab->sshClient->isConnected(); }, 30000));
    step(12);
    EXPECT_FALSE(tab->infoTimer->isActive());
    EXPECT_EQ(tab->tick, 25);
    EXPECT_EQ(probeLogCounts(log), expected);
}

// A df that never ends, first on the server's PATH, on a server of OpenSSH's default ten
// sessions a connection: each disk run is ended after its limit, the other probes go on
// and SFTP still lists.
TEST_F(TermProbesLive, AHangingDfHoldsUpNeitherTheOtherProbesNorSftp) {
    ProbeScratch scratch;
    // Each run's pid, so that only this test's runs are counted (the server's user is every
    // test run's on this machine), the ended ones that nobody has reaped yet not among them.
    const std::filesystem::path pids = scratch.path / "df.pids";
    scratch.file("df", "#!/bin/sh\necho $$ >>" + pids.string() + "\nexec sleep 900\n", true);
    KORVANE_START_SSHD(server, "MaxSessions 10",
                       "SetEnv PATH=" + scratch.path.string() + ":/usr/local/bin:/usr/bin:/bin");
    const auto tab = open(secondServerHost(server, QStringLiteral("hanging")));
    ASSERT_EQ(tab->status.get(), TermStatus::Connected) << screen(*tab).toStdString();
    int memoryRuns = 0;
    QObject::connect(&tab->memoryModel, &ObservableSignal::changed,
                     [&memoryRuns] { ++memoryRuns; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return memoryRuns == 1; }, 30000));
    // Eight disk runs outlive their limit: without ending them on the server, their
    // sessions alone would pass the server's ten.
    const int seconds = 8 * int(TermProbes::kRunLimit.count()) + 1;
    for (int t = 0; t < seconds; ++t) {
        step();
        if (t % 3 == 0) {
            const int expected = 2 + t / 3;
            ASSERT_TRUE(QTest::qWaitFor([&] { return memoryRuns == expected; }, 30000))
                << "tick " << t;
        }
    }
    EXPECT_TRUE(tab->fileSystemData.get().fsSize.isEmpty());
    const QList<SftpEntry> home = runTask(tab->sftpClient->listDirectory(qsshd("HOME_DIR")));
    EXPECT_FALSE(home.isEmpty());
    const std::string hanging = runShellCommand("for p in $(cat '" + pids.string() +
                                                "'); do ps -o stat= -p $p; done | "
                                                "grep -vc Z");
    EXPECT_LE(std::stoi(hanging), 1) << "the ended runs' commands are gone";
}

// A probe still running when its tab closes ends with the connection; that is no failure
// and leaves nothing in the error log.
TEST_F(TermProbesLive, AProbeCutShortByItsTabsCloseIsNotLogged) {
    ProbeScratch scratch;
    const std::filesystem::path pids = scratch.path / "df.pids";
    scratch.file("df", "#!/bin/sh\necho $$ >>" + pids.string() + "\nexec sleep 901\n", true);
    KORVANE_START_SSHD(server,
                       "SetEnv PATH=" + scratch.path.string() + ":/usr/local/bin:/usr/bin:/bin");
    const int threads = ssh_test::workerThreadCount();
    const auto tab = open(secondServerHost(server, QStringLiteral("closing")));
    ASSERT_EQ(tab->status.get(), TermStatus::Connected) << screen(*tab).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(pids); }, 30000));
    const ConsoleCapture console;
    logic->closeTerm(tab->id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ssh_test::workerThreadCount() == threads; }, 30000));
    // What the worker posted on its way out lands, and the probes' runs end with it.
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(console.text().find("Server probe"), std::string::npos) << console.text();
    // The server's df outlives the connection.
    runShellCommand("kill -KILL $(cat '" + pids.string() + "') 2>/dev/null");
}

}  // namespace
