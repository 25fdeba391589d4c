#include "core/term/forward/forward_pipe.h"

#include "platform/ssh/ssh_channel.h"

#include <fcntl.h>

ForwardPipe::ForwardPipe(QTcpSocket* socket, std::shared_ptr<SshChannel> channel, QObject* parent)
    : QObject(parent), _channel(std::move(channel)) {
    // Forwarded sessions are often interactive: small writes go out at once.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // What the socket read before the channel was open goes first; the worker reads the rest
    // from a descriptor of its own, which outlives Qt's: Qt's socket is closed before the
    // event loop could let it read again.
    const QByteArray early = socket->readAll();
    int descriptor = -1;
    if (socket->state() == QAbstractSocket::ConnectedState) {
        descriptor = fcntl(int(socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    }
    // Deleted later: the pipe may be made inside one of the socket's own signals.
    socket->abort();
    socket->deleteLater();
    connect(_channel.get(), &SshChannel::closed, this, &QObject::deleteLater);
    _channel->carry(descriptor, early);
    if (!_channel->isOpen()) {
        deleteLater();
    }
}

ForwardPipe::~ForwardPipe() {
    _channel->close();
}
