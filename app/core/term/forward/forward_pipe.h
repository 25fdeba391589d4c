#pragma once
// One forwarded connection: a TCP socket of this machine joined to an SSH channel, each
// one's incoming bytes written to the other. Memory stays bounded whichever side reads
// slowly: the socket is not read while the channel holds much unsent, and the channel is
// paused while the socket holds much unsent (the kernel's and the SSH window then hold the
// senders back). When one side ends, what it sent before still reaches the other, which is
// then closed; the pipe deletes itself once both are closed.

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <memory>

class SshChannel;

class ForwardPipe : public QObject {
    Q_OBJECT
public:
    // Takes the socket over; `parent` may close the pipe by deleting it.
    ForwardPipe(QTcpSocket* socket, std::shared_ptr<SshChannel> channel, QObject* parent);
    ~ForwardPipe() override;

private:
    void _socketToChannel();
    void _channelToSocket(const QByteArray& chunk);
    void _sendGathered();
    void _socketDrained();
    void _socketEnded();
    void _channelEnded();
    void _finishWhenDone();

    QPointer<QTcpSocket> _socket;
    const std::shared_ptr<SshChannel> _channel;
    // The channel's output of this turn of the event loop, for one write to the socket.
    QByteArray _gathered;
    bool _sendQueued = false;
    bool _socketEnd = false;
    bool _eofSent = false;
    bool _channelEnd = false;
    bool _channelPaused = false;
    bool _finished = false;
};
