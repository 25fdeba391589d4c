#include "core/term/forward/forward_pipe.h"

#include "platform/ssh/ssh_channel.h"

namespace {

// Unsent bytes in the channel above which the socket is not read.
constexpr qint64 kChannelHighWater = 1 << 20;
// Unsent bytes in the socket above which the channel is paused, and below which it goes on.
constexpr qint64 kSocketHighWater = 1 << 20;
constexpr qint64 kSocketLowWater = 256 * 1024;
// What the socket reads ahead of the channel; beyond it the kernel holds the sender back.
constexpr qint64 kSocketReadBuffer = 256 * 1024;
constexpr qint64 kReadChunk = 64 * 1024;

}  // namespace

ForwardPipe::ForwardPipe(QTcpSocket* socket, std::shared_ptr<SshChannel> channel, QObject* parent)
    : QObject(parent), _socket(socket), _channel(std::move(channel)) {
    socket->setParent(this);
    socket->setReadBufferSize(kSocketReadBuffer);
    // Forwarded sessions are often interactive: small writes go out at once.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::readyRead, this, &ForwardPipe::_socketToChannel);
    connect(socket, &QTcpSocket::bytesWritten, this, &ForwardPipe::_socketDrained);
    connect(socket, &QTcpSocket::disconnected, this, &ForwardPipe::_socketEnded);
    connect(socket, &QTcpSocket::errorOccurred, this, &ForwardPipe::_socketEnded);
    SshChannel* forwarded = _channel.get();
    connect(forwarded, &SshChannel::received, this, &ForwardPipe::_channelToSocket);
    connect(forwarded, &SshChannel::bytesWritten, this, &ForwardPipe::_socketToChannel);
    connect(forwarded, &SshChannel::remoteEof, this, &ForwardPipe::_channelEnded);
    connect(forwarded, &SshChannel::closed, this, &ForwardPipe::_channelEnded);
    // A channel may arrive paused, holding what it received until its reader listens.
    _channel->resume();
    // Bytes may have arrived, or the socket ended, before the channel was open.
    if (socket->state() != QAbstractSocket::ConnectedState) {
        _socketEnded();
    } else {
        _socketToChannel();
    }
}

ForwardPipe::~ForwardPipe() {
    _channel->close();
}

void ForwardPipe::_socketToChannel() {
    if (_socket && !_eofSent && _channel->isOpen()) {
        while (_channel->bytesToWrite() < kChannelHighWater && _socket->bytesAvailable() > 0) {
            _channel->write(_socket->read(kReadChunk));
        }
    }
    _finishWhenDone();
}

void ForwardPipe::_channelToSocket(const QByteArray& chunk) {
    if (!_socket || _socket->state() != QAbstractSocket::ConnectedState) {
        return;
    }
    // Output comes in batches of chunks: one write to the socket after the batch costs one
    // system call instead of one a chunk.
    _gathered += chunk;
    if (!std::exchange(_sendQueued, true)) {
        QMetaObject::invokeMethod(this, &ForwardPipe::_sendGathered, Qt::QueuedConnection);
    }
    if (!_channelPaused && _socket->bytesToWrite() + _gathered.size() > kSocketHighWater) {
        _channelPaused = true;
        _channel->pause();
    }
}

void ForwardPipe::_sendGathered() {
    _sendQueued = false;
    if (_gathered.isEmpty() || !_socket || _socket->state() != QAbstractSocket::ConnectedState) {
        _gathered.clear();
        return;
    }
    _socket->write(std::exchange(_gathered, {}));
    _socket->flush();
}

void ForwardPipe::_socketDrained() {
    if (_channelPaused && _socket && _socket->bytesToWrite() < kSocketLowWater) {
        _channelPaused = false;
        _channel->resume();
    }
    _finishWhenDone();
}

void ForwardPipe::_socketEnded() {
    if (!std::exchange(_socketEnd, true) && _socket && _channel->isOpen() && !_eofSent) {
        // What the socket still holds is bounded by its read buffer: it goes after the rest.
        while (_socket->bytesAvailable() > 0) {
            _channel->write(_socket->read(kReadChunk));
        }
        _channel->sendEof();
        _eofSent = true;
    }
    _finishWhenDone();
}

void ForwardPipe::_channelEnded() {
    _sendGathered();
    // Sends what is still pending, then closes.
    if (!std::exchange(_channelEnd, true) && _socket &&
        _socket->state() != QAbstractSocket::UnconnectedState) {
        _socket->disconnectFromHost();
    }
    _finishWhenDone();
}

void ForwardPipe::_finishWhenDone() {
    // The socket's end closes the channel once all it sent has been handed over.
    if (_socketEnd && _channel->isOpen() && _channel->bytesToWrite() == 0) {
        _channel->close();
    }
    const bool socketDone = !_socket || _socket->state() == QAbstractSocket::UnconnectedState;
    if (socketDone && !_channel->isOpen() && !std::exchange(_finished, true)) {
        deleteLater();
    }
}
