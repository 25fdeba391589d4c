/*
 * Binds a local socket and joins each accepted connection to an SSH channel through a ForwardPipe.
 * The server's newConnection signal and the end of each opening both lead to _takeNext, and
 * _opening lets only one opening run at a time. The opening is a static coroutine with weak
 * pointers and copied values, since the forward or the socket can go while it waits for the
 * server.
 */
#include "core/term/forward/local_forward.h"

#include "common/async_task.h"
#include "common/console.h"
#include "core/model/records/forward_model.h"
#include "core/term/forward/forward_error.h"
#include "core/term/forward/forward_pipe.h"
#include "core/term/forward/forward_port.h"
#include "platform/ssh/ssh_error.h"

#include <QHostAddress>

namespace {

// The rule is named by its uuid when it has no name. One arg call fills in all three texts, so a
// "%1" inside a name is left as it is.
ForwardError badPort(const ForwardModel& rule, const QString& field, const QString& text) {
    return ForwardError(ForwardError::Kind::BadRule,
                        QStringLiteral("Port forward %1: the %2 \"%3\" is not a port from 1 to "
                                       "65535")
                            .arg(rule.name.isEmpty() ? rule.uuid : rule.name, field, text));
}

}  // namespace

LocalForward::LocalForward(ClientSource client, QObject* parent)
    : QObject(parent), _client(std::move(client)) {
    connect(&_server, &QTcpServer::newConnection, this, &LocalForward::_takeNext);
}

void LocalForward::listen(const ForwardModel& rule) {
    const std::optional<quint16> localPort = forwardPort(rule.localPort);
    if (!localPort) {
        throw badPort(rule, QStringLiteral("local port"), rule.localPort);
    }
    const std::optional<quint16> remotePort = forwardPort(rule.remotePort);
    if (!remotePort) {
        throw badPort(rule, QStringLiteral("target port"), rule.remotePort);
    }
    QHostAddress address;
    // setAddress parses numeric addresses and looks up no names, so "localhost" in any letter case
    // is mapped here, to the IPv4 loopback 127.0.0.1.
    if (rule.localIP.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) {
        address = QHostAddress(QHostAddress::LocalHost);
    } else if (!address.setAddress(rule.localIP)) {
        throw ForwardError(ForwardError::Kind::BadRule,
                           QStringLiteral("Port forward %1: \"%2\" is not an address of this "
                                          "machine")
                               .arg(rule.name.isEmpty() ? rule.uuid : rule.name, rule.localIP));
    }
    if (!_server.listen(address, *localPort)) {
        throw ForwardError(ForwardError::Kind::Failed, QStringLiteral("Cannot listen on %1:%2: %3")
                                                           .arg(rule.localIP)
                                                           .arg(*localPort)
                                                           .arg(_server.errorString()));
    }
    _ruleId = rule.uuid;
    _targetHost = rule.remoteHost;
    _targetPort = *remotePort;
}

void LocalForward::_takeNext() {
    if (_opening || !_server.hasPendingConnections()) {
        return;
    }
    // Set before _open is called, because a QCoro task runs at once up to its first wait: without
    // a client, _open clears the flag and takes the next connection before it returns here.
    _opening = true;
    QTcpSocket* socket = _server.nextPendingConnection();
    socket->setReadBufferSize(kForwardEarlyBytes);
    runDetached(_open(this, socket, _client(), _targetHost, _targetPort));
}

QCoro::Task<> LocalForward::_open(QPointer<LocalForward> self, QPointer<QTcpSocket> socket,
                                  std::shared_ptr<SshClient> client, QString host, quint16 port) {
    std::shared_ptr<SshChannel> channel;
    QString failure;
    try {
        if (!client) {
            throw SshError(SshError::Kind::Closed, QStringLiteral("Not connected"));
        }
        // Held: the server's first words wait for the pipe, which hands the channel to the
        // worker.
        channel = co_await client->openDirectTcpip(host, port, ChannelOutput::Held);
    } catch (const SshError& error) {
        failure = error.message();
    }
    // The accepted sockets are children of the server and went with it, so only the channel is
    // left to close.
    if (!self) {
        if (channel) {
            channel->close();
        }
        co_return;
    }
    self->_opening = false;
    if (!channel) {
        printLine(QStringLiteral("Port forward to %1:%2: %3").arg(host).arg(port).arg(failure));
        if (socket) {
            socket->abort();
            socket->deleteLater();
        }
    } else if (socket) {
        new ForwardPipe(socket, std::move(channel), self);
    } else {
        channel->close();
    }
    // Connections that arrived during the wait started no opening of their own; without this call
    // they would stay queued until another one came in.
    self->_takeNext();
}
