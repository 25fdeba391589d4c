#pragma once
// The server probes of one tab: five scripts (network, CPU, memory, disks, top processes)
// run over the tab's SSH connection on the one-second tick schedule, each printing one
// JSON document that is merged into the tab's monitor models.
//
// Bounds, so that a server that hangs or floods cannot pile up channels (OpenSSH allows ten
// sessions per connection by default, the shell and SFTP among them): a run ends at the
// first tick kRunLimit after its start, or after kOutputLimit bytes of output, and fails (the
// tick measures it, so a run adds no timer of its own); each probe keeps open at most the
// runs its schedule overlaps (two of the three-second CPU script, one of the others), and a
// run that falls due beyond that waits for one to end (several due meanwhile make one). A
// failed run changes nothing; a probe that keeps failing is reported once until it
// succeeds again.

#include "common/timer_source.h"
#include "core/common/json.h"
#include "platform/ssh/ssh_connect_options.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <array>
#include <chrono>
#include <list>
#include <memory>

class SshClient;
class TermModel;

enum class ServerProbe { Network, Cpu, Memory, Disk, TopProcesses };

class TermProbes {
public:
    static constexpr std::chrono::seconds kRunLimit{15};
    static constexpr qsizetype kOutputLimit = 4 * 1024 * 1024;
    // Between two network samples, whatever the real time was.
    static constexpr std::chrono::seconds kNetworkInterval{2};

    explicit TermProbes(TermModel& tab);

    // Starts a run of the probe, or lets it wait for a free place.
    void start(ServerProbe probe);
    // One tick of the probe timer: stops the timer once the connection has ended, else ends
    // the runs over their limit, starts the probes due at the tab's tick count and counts
    // the tick.
    void tick();

    // The script a probe runs.
    static QString command(ServerProbe probe);
    // Runs `command` on the tab's connection within the run and output bounds; its
    // standard output.
    QCoro::Task<QByteArray> runBounded(QString command);

private:
    struct Lane {
        int running = 0;
        bool waiting = false;
        bool failing = false;
    };
    struct BoundedRun {
        std::shared_ptr<SshClient> client;
        SshExecBounds bounds;
        TimerSource::Clock::time_point started;
        bool overran = false;
    };

    QCoro::Task<> _run(ServerProbe probe, std::shared_ptr<TermModel> tab);
    // One run of a probe, by the probe's own function.
    QCoro::Task<> _get(ServerProbe probe);
    // One run of each probe: its script on the tab's connection, the JSON object it prints
    // read and merged into the tab's model of it.
    QCoro::Task<> getNetWorkInfo();
    QCoro::Task<> getCpuInfo();
    QCoro::Task<> getMemoryInfo();
    QCoro::Task<> getDisk();
    QCoro::Task<> getTopCpuUserProcess();
    // The document the probe's script prints.
    QCoro::Task<OrderedJson> _document(ServerProbe probe);
    Lane& _lane(ServerProbe probe) { return _lanes[size_t(probe)]; }

    TermModel& _tab;
    std::array<Lane, 5> _lanes{};
    std::list<BoundedRun> _bounded;
};
