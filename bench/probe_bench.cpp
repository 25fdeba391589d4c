// What a tab's server probes cost the server: one connection to the loopback sshd running the
// probes' one-second schedule for a minute, and the server's CPU seconds for it (the
// connection's processes and every command they ran, reaped by the listener). Beside it
// the same schedule running `true` in place of each script, and procps' top printing
// once a second for the minute. Needs root for its sshd; reports only.

#include "core/term/probe/term_probes.h"
#include "platform/ssh/ssh_client.h"

#include "bench_sshd.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

constexpr int kTicks = 60;

// The listener's CPU seconds for its reaped children: each connection ends up there.
double reapedServerSeconds() {
    std::ifstream in("/proc/" + bench::sshd("PID") + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long long cutime = 0;
    long long cstime = 0;
    // Fields after the name: state is the 3rd of the line; cutime and cstime the 16th, 17th.
    for (int index = 3; fields >> field; ++index) {
        if (index == 16) {
            cutime = std::stoll(field);
        } else if (index == 17) {
            cstime = std::stoll(field);
            break;
        }
    }
    return double(cutime + cstime) / double(sysconf(_SC_CLK_TCK));
}

void waitUntilReaped() {
    const std::string children = "pgrep -P " + bench::sshd("PID") + " >/dev/null";
    while (std::system(children.c_str()) == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
}

// Runs `work` on a fresh connection and reports the server's CPU seconds for all of it.
void measureServer(benchmark::State& state, const std::function<void(SshClient&)>& work) {
    for (auto _ : state) {
        const double before = reapedServerSeconds();
        {
            SshClient client(bench::passwordLogin());
            bool connected = false;
            [](SshClient& c, bool& done) -> QCoro::Task<> {
                co_await c.connectToHost();
                done = true;
            }(client, connected);
            while (!connected) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
            work(client);
            client.close();
        }
        waitUntilReaped();
        state.counters["server_cpu_s"] = reapedServerSeconds() - before;
    }
}

// The probes' schedule for a minute: everything at the start, then each tick's due probes.
void runSchedule(SshClient& client, const std::function<QString(ServerProbe)>& command) {
    int running = 0;
    const auto start = [&](ServerProbe probe) {
        ++running;
        [](SshClient& c, QString text, int& count) -> QCoro::Task<> {
            try {
                co_await c.exec(std::move(text));
            } catch (const std::exception&) {
            }
            --count;
        }(client, command(probe), running);
    };
    const ServerProbe all[] = {ServerProbe::Network, ServerProbe::Cpu, ServerProbe::Memory,
                               ServerProbe::Disk, ServerProbe::TopProcesses};
    for (const ServerProbe probe : all) {
        start(probe);
    }
    int tick = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (tick % 2 == 0) {
            start(ServerProbe::Network);
        }
        if (tick % 3 == 0) {
            start(ServerProbe::Cpu);
            start(ServerProbe::Memory);
            start(ServerProbe::Disk);
        }
        if (tick % 4 == 0) {
            start(ServerProbe::TopProcesses);
        }
        ++tick;
    });
    timer.start(1000);
    while (tick < kTicks - 1) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    timer.stop();
    while (running > 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void KorvaneProbes(benchmark::State& state) {
    measureServer(state, [](SshClient& client) { runSchedule(client, TermProbes::command); });
}

void BareSchedule(benchmark::State& state) {
    measureServer(state, [](SshClient& client) {
        runSchedule(client, [](ServerProbe) { return QStringLiteral("true"); });
    });
}

void ProcpsTop(benchmark::State& state) {
    measureServer(state, [](SshClient& client) {
        bool done = false;
        [](SshClient& c, bool& finished) -> QCoro::Task<> {
            co_await c.exec(QStringLiteral("top -b -d 1 -n %1 >/dev/null").arg(kTicks));
            finished = true;
        }(client, done);
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    });
}

BENCHMARK(KorvaneProbes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BareSchedule)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(ProcpsTop)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!bench::startSshd("probe-bench")) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    bench::stopSshd();
    return 0;
}
