/*
 * Runs a tab's probe scripts as detached coroutines and puts what they print into the tab's
 * models. Each tick picks the probes due by the tab's counter; start() then launches a run or
 * marks the probe's lane as waiting. A run goes through the probe's own function, which fetches
 * its document by way of runBounded() and sets the model. The lanes count open runs per probe,
 * while the list of bounded runs lets tick() find those past their limit. A failure travels as an
 * exception up to _run(), which reports it and frees the lane.
 */
#include "core/term/probe/term_probes.h"

#include "common/async_task.h"
#include "common/error_route.h"
#include "core/term/term_model.h"
#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_error.h"

#include <QFile>

#include <optional>
#include <stdexcept>

namespace {

struct ProbeEntry {
    const char* script;  // resource name
    const char* name;    // for error lines
    int overlapping;     // runs the schedule keeps open at once
};

// In the order of ServerProbe, whose values index this table and the scripts of command():
// ServerProbe::Disk is 3 and picks the disk entry. A new probe needs its place in both.
constexpr ProbeEntry kProbeEntries[] = {
    {":/probes/network.sh", "network", 1},
    {":/probes/cpu.sh", "CPU", 2},
    {":/probes/memory.sh", "memory", 1},
    {":/probes/disk.sh", "disk", 1},
    {":/probes/top_processes.sh", "top processes", 1},
};

const ProbeEntry& probeEntry(ServerProbe probe) {
    return kProbeEntries[size_t(probe)];
}

QString loadProbeScript(const char* resource) {
    QFile file(QString::fromLatin1(resource));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::logic_error(std::string("probe script missing: ") + resource);
    }
    return QString::fromUtf8(file.readAll());
}

// The document of a run: malformed UTF-8 (a process name in another encoding) is replaced,
// so it cannot hold up the rest of the list.
OrderedJson probeDocument(const QByteArray& output) {
    OrderedJson document = parseJson(QString::fromUtf8(output).toUtf8());
    if (!document.is_object()) {
        throw JsonTypeError("the probe printed no JSON object");
    }
    return document;
}

}  // namespace

TermProbes::TermProbes(TermModel& tab) : _tab(tab) {}

QString TermProbes::command(ServerProbe probe) {
    // Read once, at the first call. If a load throws, the static stays unset and the next call
    // tries again.
    static const std::array<QString, 5> scripts = [] {
        std::array<QString, 5> texts;
        for (size_t i = 0; i < texts.size(); ++i) {
            texts[i] = loadProbeScript(kProbeEntries[i].script);
        }
        return texts;
    }();
    return scripts[size_t(probe)];
}

QCoro::Task<QByteArray> TermProbes::runBounded(QString command) {
    // The local pointer keeps this client alive over the await, even when the tab is given another
    // one meanwhile.
    std::shared_ptr<SshClient> client = _tab.sshClient;
    if (!client) {
        throw SshError(SshError::Kind::Closed, QStringLiteral("The tab has no SSH connection."));
    }
    SshExecBounds bounds;
    bounds.maxOutput = kOutputLimit;
    // A list iterator stays valid while other runs come and go during the await, so each run can
    // erase exactly its own entry.
    const auto run = _bounded.insert(
        _bounded.end(), BoundedRun{client, bounds, TimerSource::current().now(), false});
    bool overran = false;
    try {
        SshExecResult result = co_await client->exec(std::move(command), bounds);
        _bounded.erase(run);
        co_return std::move(result.output);
    } catch (const SshError&) {
        // Copied first, because the iterator is dead after the erase. A stop made by tick()
        // arrives here as an SshError and is turned into the time-limit error below; other SSH
        // errors pass on unchanged.
        overran = run->overran;
        _bounded.erase(run);
        if (!overran) {
            throw;
        }
    }
    throw std::runtime_error("the command ran longer than " + std::to_string(kRunLimit.count()) +
                             " s");
}

void TermProbes::start(ServerProbe probe) {
    Lane& lane = _lane(probe);
    // With two CPU runs open, a third start only sets the flag, and a fourth changes nothing more.
    if (lane.running >= probeEntry(probe).overlapping) {
        lane.waiting = true;
        return;
    }
    ++lane.running;
    // The shared pointer keeps the tab that _tab refers to alive until the run ends.
    runDetached(_run(probe, _tab.shared_from_this()));
}

void TermProbes::tick() {
    if (!_tab.sshClient || !_tab.sshClient->isConnected()) {
        _tab.infoTimer->stop();
        return;
    }
    const TimerSource::Clock::time_point now = TimerSource::current().now();
    for (BoundedRun& run : _bounded) {
        // The flag makes sure a run is stopped once only. A run 14.9 s old at this tick goes on
        // until the next one.
        if (!run.overran && now - run.started >= kRunLimit) {
            run.overran = true;
            run.client->stopExec(run.bounds);
        }
    }
    // At count 0 or 12 all five probes are due, at 4 network and top processes, at 5 none.
    const int64_t t = _tab.tick;
    if (t % 2 == 0) {
        start(ServerProbe::Network);
    }
    if (t % 3 == 0) {
        start(ServerProbe::Cpu);
        start(ServerProbe::Memory);
        start(ServerProbe::Disk);
    }
    if (t % 4 == 0) {
        start(ServerProbe::TopProcesses);
    }
    ++_tab.tick;
}

QCoro::Task<> TermProbes::_run(ServerProbe probe, std::shared_ptr<TermModel> tab) {
    std::optional<QString> error;
    try {
        // Nobody awaits a detached run, so its errors are caught here; the lane below is then
        // released after a failure too.
        co_await _get(probe);
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    }
    Lane& lane = _lane(probe);
    // A run that its tab's close cut short did not fail: nobody is left to read it.
    if (error && !lane.failing && !tab->isClosed()) {
        reportAsyncError(QStringLiteral("Server probe (%1) failed: %2")
                             .arg(QLatin1String(probeEntry(probe).name), *error));
    }
    lane.failing = error.has_value();
    // Lowered before the waiting run starts: at a limit of 1, start() would otherwise find the
    // lane full and only set the flag again.
    --lane.running;
    if (lane.waiting && !tab->isClosed()) {
        lane.waiting = false;
        start(probe);
    }
}

QCoro::Task<> TermProbes::_get(ServerProbe probe) {
    switch (probe) {
        case ServerProbe::Network:
            return getNetWorkInfo();
        case ServerProbe::Cpu:
            return getCpuInfo();
        case ServerProbe::Memory:
            return getMemoryInfo();
        case ServerProbe::Disk:
            return getDisk();
        case ServerProbe::TopProcesses:
            return getTopCpuUserProcess();
    }
    throw std::logic_error("unknown server probe");
}

QCoro::Task<OrderedJson> TermProbes::_document(ServerProbe probe) {
    const QByteArray output = co_await runBounded(command(probe));
    co_return probeDocument(output);
}

QCoro::Task<> TermProbes::getNetWorkInfo() {
    NetworkStatModel read = NetworkStatModel::fromJson(co_await _document(ServerProbe::Network));
    // Fetched after the await, so the rates build on the newest sample held. The first reading has
    // nothing to compare with and is stored without this step.
    const NetworkStatModel& held = _tab.networkStatModel.get();
    if (!held.networkStat.isEmpty()) {
        read.updateRates(held, kNetworkInterval);
    }
    _tab.networkStatModel.set(std::move(read));
}

QCoro::Task<> TermProbes::getCpuInfo() {
    const CpuReport read = CpuReport::fromJson(co_await _document(ServerProbe::Cpu));
    // Two CPU runs can overlap; as the held report is read only now, the later one merges onto the
    // result of the earlier.
    CpuReport held = _tab.cpuReport.get();
    held.merge(read);
    _tab.cpuReport.set(std::move(held));
}

QCoro::Task<> TermProbes::getMemoryInfo() {
    MemoryModel read = MemoryModel::fromJson(co_await _document(ServerProbe::Memory));
    read.mergeAfter(_tab.memoryModel.get());
    _tab.memoryModel.set(std::move(read));
}

QCoro::Task<> TermProbes::getDisk() {
    _tab.fileSystemData.set(FileSystemData::fromJson(co_await _document(ServerProbe::Disk)));
}

QCoro::Task<> TermProbes::getTopCpuUserProcess() {
    _tab.topProcesses.set(TopProcesses::fromJson(co_await _document(ServerProbe::TopProcesses)));
}
