#include "core/term/term_model.h"

#include "common/async_task.h"
#include "common/console.h"
#include "common/error_route.h"
#include "common/timer_source.h"
#include "core/common/instance_registry.h"
#include "core/logic/forward/forward_service_logic.h"
#include "core/term/directory_tracking.h"
#include "core/term/forward/term_forwards.h"
#include "core/term/probe/term_probes.h"
#include "core/term/term_connect.h"
#include "core/term/term_output_events.h"
#include "platform/ssh/sftp/sftp_client.h"
#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_error.h"

#include "vantle/terminal.h"
#include "vantle/ui/terminal_controller.h"

#include <QPointer>

TermModel::TermModel(std::shared_ptr<vantle::Terminal> terminal,
                     std::shared_ptr<vantle::TerminalController> terminalController,
                     std::shared_ptr<HostModel> host, QString id)
    : id(std::move(id)),
      terminal(std::move(terminal)),
      terminalController(std::move(terminalController)),
      host(std::move(host)),
      forwardService(InstanceRegistry::findOrPut<ForwardServiceLogic>()),
      _forwards(std::make_unique<TermForwards>(this->host->id, [this] { return sshClient; })),
      _probes(std::make_unique<TermProbes>(*this)) {
    connect(this, &TermModel::sessionStarted, this, &TermModel::startInfoTimer);
    _holdKeys();
}

TermModel::~TermModel() = default;

QString TermModel::toString() const {
    return QStringLiteral("TermModel{id: %1, status: %2, host: %3}")
        .arg(id)
        .arg(int64_t(status.get()))
        .arg(host->toString());
}

QCoro::Task<> TermModel::reConnect(TermOutputEvents& events) {
    if (_closed) {
        co_return;
    }
    // A connect still running on the tab gives way to this one.
    if (_connecting) {
        _connecting->close();
        _connecting.reset();
    }
    const std::shared_ptr<TermModel> self = shared_from_this();
    QCoro::Task<TermConnect::End> connecting =
        TermConnect::run(self, TermConnect::Road::Reconnect, QPointer<TermOutputEvents>(&events));
    const TermConnect::End end = co_await std::move(connecting);
    if (end == TermConnect::End::Connected) {
        _forwards->renewRemote();
    }
}

void TermModel::_dropSession() {
    _wiring.reset();
    if (sshClient) {
        sshClient->close();
    }
}

void TermModel::handForwardsTo(TermModel& heir) {
    _forwards->handTo(*heir._forwards);
}

ForwardStatuses& TermModel::forwardStatuses() const {
    return *_forwards->statuses;
}

void TermModel::_holdKeys() {
    terminal->onSend = [model = QPointer<TermModel>(this)](const std::u32string& text) {
        if (model) {
            model->_heldKeys += text;
        }
    };
}

void TermModel::_dropHeldKeys() {
    _heldKeys.clear();
    terminal->onSend = nullptr;
}

void TermModel::close() {
    _closed = true;
    // Its next tick would find the connection closed and stop it; nothing is lost by not
    // waiting for that tick.
    if (infoTimer) {
        infoTimer->stop();
    }
    _forwards->closeAll();
    _wiring.reset();
    if (_connecting) {
        _connecting->close();
        _connecting.reset();
    }
}

namespace {

std::shared_ptr<SshClient> requireClient(const std::shared_ptr<SshClient>& client) {
    if (!client) {
        throw SshError(SshError::Kind::Closed, QStringLiteral("The tab has no SSH connection."));
    }
    return client;
}

// Runs `command` on the client beside the shell; nothing when it has not answered within
// `limit` on the TimerSource clock, after which it is stopped. The questions a tab asks for
// its directory tracking run one after another, so one that never answers would hold every
// later one.
QCoro::Task<std::optional<SshExecResult>> execWithin(std::shared_ptr<SshClient> client,
                                                     QString command, std::chrono::seconds limit) {
    const SshExecBounds bounds;
    bool gaveUp = false;
    const std::unique_ptr<Timer> timer = TimerSource::current().createTimer();
    timer->start(limit, [client, bounds, &gaveUp] {
        gaveUp = true;
        client->stopExec(bounds);
    });
    try {
        SshExecResult result = co_await client->exec(std::move(command), bounds);
        co_return std::optional<SshExecResult>(std::move(result));
    } catch (const SshError&) {
        if (!gaveUp) {
            throw;
        }
    }
    co_return std::nullopt;
}

}  // namespace

QCoro::Task<bool> TermModel::checkServerPathExist(QString path) {
    const std::shared_ptr<SshClient> client = requireClient(sshClient);
    const std::optional<SshExecResult> result =
        co_await execWithin(client, directoryTestCommand(path), kPathCheckLimit);
    if (!result) {
        printLine(QStringLiteral("No answer to the directory test of ") + path);
        co_return false;
    }
    co_return QString::fromUtf8(result->output).trimmed() == QLatin1String("0");
}

QCoro::Task<std::optional<QString>> TermModel::homeDirectory() {
    const std::shared_ptr<SshClient> client = requireClient(sshClient);
    if (_homeClient.lock() != client) {
        const std::shared_ptr<TermModel> self = shared_from_this();
        const std::optional<SshExecResult> result =
            co_await execWithin(client, QStringLiteral(R"(printf '%s' "$HOME")"), kPathCheckLimit);
        if (!result) {
            // Not remembered: the next cd that needs it asks again.
            printLine(QStringLiteral("No answer to the question of the home folder"));
            co_return std::nullopt;
        }
        _home = QString::fromUtf8(result->output);
        _homeClient = client;
    }
    // A copy spelled out: GCC 12 moves a member named in co_return, which would empty it.
    co_return std::optional<QString>(QString(_home));
}

void TermModel::trackDirectory(QString argument) {
    _pendingCds.append(std::move(argument));
    if (!_tracking) {
        _tracking = true;
        runDetached(_trackPending());
    }
}

QCoro::Task<> TermModel::_trackPending() {
    const std::shared_ptr<TermModel> self = shared_from_this();
    while (!_pendingCds.isEmpty() && !_closed) {
        const QString argument = _pendingCds.takeFirst();
        try {
            co_await _followCd(argument);
        } catch (const std::exception& error) {
            reportAsyncError(QString::fromUtf8(error.what()));
        } catch (...) {
            reportAsyncError(QStringLiteral("unknown exception"));
        }
    }
    _pendingCds.clear();
    _tracking = false;
}

QCoro::Task<> TermModel::_followCd(QString argument) {
    const bool fromHome = argument.isEmpty() || argument == QLatin1String("~") ||
                          argument.startsWith(QLatin1String("~/"));
    // Not a co_await inside a conditional expression or a condition: GCC 12 frees the result
    // of the one too early and miscompiles the resumption of the other.
    std::optional<QString> home = QString();
    if (fromHome) {
        home = co_await homeDirectory();
    }
    // A home folder without an answer counts as a check without one: nothing changes.
    if (!home) {
        co_return;
    }
    const QString target = cdTarget(currentPath.get(), argument, *home);
    const bool exists = co_await checkServerPathExist(target);
    if (exists && !_closed) {
        currentPath.set(target);
    }
}

void TermModel::startInfoTimer() {
    if (infoTimer) {
        return;
    }
    runDetached(getDefaultPath());
    startForwards();
    for (const ServerProbe probe : {ServerProbe::Network, ServerProbe::Cpu, ServerProbe::Memory,
                                    ServerProbe::Disk, ServerProbe::TopProcesses}) {
        _probes->start(probe);
    }
    infoTimer = TimerSource::current().createTimer();
    infoTimer->startPeriodic(std::chrono::seconds(1), [this] { _probes->tick(); });
}

QCoro::Task<> TermModel::getDefaultPath() {
    const std::shared_ptr<TermModel> self = shared_from_this();
    const QByteArray output = co_await _probes->runBounded(QStringLiteral("pwd"));
    currentPath.set(QString::fromUtf8(output).trimmed());
}

void TermModel::startForwards() {
    _forwards->startSaved(forwardService->getForwardsByHostUUID(host->id));
}

QCoro::Task<> TermModel::startForward(std::shared_ptr<ForwardModel> rule) {
    return _forwards->start(std::move(rule));
}
