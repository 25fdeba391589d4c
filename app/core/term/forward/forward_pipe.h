#pragma once
// One forwarded connection: a TCP socket of this machine joined to an SSH channel, each
// one's incoming bytes written to the other. The connection's worker thread carries the
// bytes itself, so they never cross the UI thread, and memory stays bounded whichever side
// reads slowly (see SshChannel::carry). When one side ends, what it sent before still
// reaches the other, which is then closed; the pipe deletes itself once the channel has
// closed.

#include <QObject>
#include <QTcpSocket>

#include <memory>

class SshChannel;

// What a socket may read before its pipe takes it over (while the channel opens); beyond
// it the kernel holds the sender back, so a client that sends at once costs the UI thread
// no more than this.
inline constexpr qint64 kForwardEarlyBytes = 64 * 1024;

class ForwardPipe : public QObject {
    Q_OBJECT
public:
    // Takes the socket over; `parent` may close the pipe by deleting it. The channel has
    // delivered no output yet: it was opened held, or is a remote forward's, which waits.
    ForwardPipe(QTcpSocket* socket, std::shared_ptr<SshChannel> channel, QObject* parent);
    ~ForwardPipe() override;

private:
    const std::shared_ptr<SshChannel> _channel;
};
