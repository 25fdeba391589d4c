/*
 * Asks the SSH server to listen and connects the channels it hands back to local sockets. request
 * stores the granted forward in _forward and starts _serve, which takes channels one by one and
 * has _carry connect each and give both ends to a ForwardPipe. _forward marks the current grant: a
 * serve loop whose forward no longer matches it closes what it still receives.
 */
#include "core/term/forward/remote_forward.h"

#include "common/async_task.h"
#include "common/console.h"
#include "core/model/records/forward_model.h"
#include "core/term/forward/forward_error.h"
#include "core/term/forward/forward_pipe.h"
#include "core/term/forward/forward_port.h"
#include "platform/ssh/ssh_error.h"
#include "platform/ssh/ssh_remote_forward.h"

#include <QCoroSignal>
#include <QTcpSocket>

namespace {

const QString kRefused = QStringLiteral("Failed to forward remote port");

quint16 requirePort(const ForwardModel& rule, const QString& field, const QString& text) {
    if (const std::optional<quint16> port = forwardPort(text)) {
        return *port;
    }
    throw ForwardError(ForwardError::Kind::BadRule,
                       QStringLiteral("Port forward %1: the %2 \"%3\" is not a port from 1 to "
                                      "65535")
                           .arg(rule.name.isEmpty() ? rule.uuid : rule.name, field, text));
}

// Waits until the socket has connected or given up.
QCoro::Task<bool> connected(QTcpSocket& socket) {
    // stateChanged also fires for steps on the way, such as HostLookupState to ConnectingState, so
    // the state is tested again after each one.
    while (socket.state() != QAbstractSocket::ConnectedState &&
           socket.state() != QAbstractSocket::UnconnectedState) {
        co_await qCoro(&socket, &QAbstractSocket::stateChanged);
    }
    co_return socket.state() == QAbstractSocket::ConnectedState;
}

}  // namespace

// A bad port throws from the initialiser list, so no object comes into being. The target port is
// checked first and is the one reported when both are bad.
RemoteForward::RemoteForward(const ForwardModel& rule, ClientSource client, QObject* parent)
    : QObject(parent),
      ruleId(rule.uuid),
      _client(std::move(client)),
      _remoteHost(rule.remoteHost),
      _remotePort(requirePort(rule, QStringLiteral("target port"), rule.remotePort)),
      _localAddress(rule.localIP),
      _localPort(requirePort(rule, QStringLiteral("local port"), rule.localPort)) {}

RemoteForward::~RemoteForward() {
    if (_forward) {
        _forward->cancel();
    }
}

QCoro::Task<> RemoteForward::request() {
    const QPointer<RemoteForward> self(this);
    if (_forward) {
        std::exchange(_forward, nullptr)->cancel();
    }
    const std::shared_ptr<SshClient> client = _client();
    if (!client || !client->isConnected()) {
        throw ForwardError(ForwardError::Kind::Failed, QStringLiteral("Not connected"));
    }
    const QString host = _remoteHost;
    std::shared_ptr<SshRemoteForward> forward;
    try {
        forward = co_await client->listenRemoteForward(host, _remotePort);
    } catch (const SshError& error) {
        throw ForwardError(ForwardError::Kind::Failed, error.message());
    }
    // No forward and no SshError means the server said no. The separate kind lets
    // TermForwards::_renew ask again for a port that is still held.
    if (!forward) {
        throw ForwardError(ForwardError::Kind::Refused, kRefused);
    }
    // The destructor found no _forward to cancel while the request was under way, so a grant that
    // comes too late is given back here.
    if (!self) {
        forward->cancel();
        co_return;
    }
    // Stored before _serve starts, since that runs at once and closes channels of a forward that
    // is not the stored one.
    _forward = forward;
    runDetached(_serve(self, std::move(forward), _localAddress, _localPort));
}

QCoro::Task<> RemoteForward::_serve(QPointer<RemoteForward> self,
                                    std::shared_ptr<SshRemoteForward> forward, QString address,
                                    quint16 port) {
    // The forward is held here while it waits; cancelling it ends the wait.
    for (;;) {
        std::shared_ptr<SshChannel> channel = co_await forward->nextChannel();
        if (!channel) {
            break;
        }
        if (!self || self->_forward != forward) {
            channel->close();
            continue;
        }
        // Awaited, so the next channel is taken once this one's local connect has succeeded or
        // failed, without waiting for its traffic to end.
        co_await _carry(self, std::move(channel), address, port);
    }
}

QCoro::Task<> RemoteForward::_carry(QPointer<RemoteForward> self,
                                    std::shared_ptr<SshChannel> channel, QString address,
                                    quint16 port) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->setReadBufferSize(kForwardEarlyBytes);
    socket->connectToHost(address, port);
    const bool up = co_await connected(*socket);
    if (!self) {
        channel->close();
        co_return;
    }
    if (!up) {
        printLine(QStringLiteral("Port forward to %1:%2: %3")
                      .arg(address)
                      .arg(port)
                      .arg(socket->errorString()));
        channel->close();
        co_return;
    }
    new ForwardPipe(socket.release(), std::move(channel), self);
}
