#pragma once
// One channel of an SSH connection as the UI thread sees it: a shell, or a forwarded TCP
// stream. Output arrives chunk by chunk as signals, in arrival order, each chunk as libssh
// read it; nothing is coalesced. The worker stops reading a channel while a megabyte of its
// output still waits for the UI thread, or while the reader has paused it, so a flood of
// output cannot pile up in memory (the channel window holds the server back). Writes are
// queued and sent as the channel window allows; bytesWritten reports what was handed on.

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

class WorkerMailbox;
class WorkerChannel;

// Whether a new channel's output flows from the start, or waits for resume() or carry().
enum class ChannelOutput { Delivered, Held };

class SshChannel : public QObject {
    Q_OBJECT
public:
    // Counters shared with the worker thread.
    struct Counters {
        std::atomic<qint64> undelivered{0};     // output posted to the UI, not yet emitted
        std::atomic<qint64> queuedForWrite{0};  // written here, not yet handed to libssh
        std::atomic<bool> paused{false};        // the reader wants no output for now
    };

    ~SshChannel() override;  // closes the channel

    void write(const QByteArray& data);
    // No more writes: the server sees the end of input once the queued data has gone.
    void sendEof();
    void close();
    // No more output until resume(), apart from what is already on its way; once the server
    // has closed the channel, what it sent before still arrives.
    void pause();
    void resume();
    // Joins the channel to the connected stream socket `descriptor` (taken over; -1 for one
    // that has already ended), on the worker thread: from now on the channel's output goes to
    // the socket and the socket's input, after `early`, to the channel, and nothing but
    // closed() is emitted, once both have ended. Either end ends both: what the socket sent
    // before its end is sent on and the channel closed; what the server sent before its end
    // reaches the socket, which is then closed. Meant for a channel that has delivered no
    // output yet, and has had no write().
    void carry(int descriptor, const QByteArray& early);

    qint64 bytesToWrite() const { return _counters->queuedForWrite; }
    bool isOpen() const { return !_closed; }

signals:
    void received(const QByteArray& chunk);
    void receivedError(const QByteArray& chunk);  // extended data (stderr)
    void remoteEof();
    // The channel ended: closed by either side, or the connection ended.
    void closed();
    void bytesWritten(qint64 bytes);

protected:
    friend class SshClient;
    friend class SshRemoteForward;
    friend class WorkerChannel;

    SshChannel(std::shared_ptr<WorkerMailbox> mailbox, int id);

    void deliver(const QByteArray& chunk, bool isError);
    void deliverEof();
    void deliverClosed(std::optional<int> exitStatus);
    void deliverWritten(qint64 bytes);

    std::shared_ptr<WorkerMailbox> _mailbox;
    int _id = 0;
    std::shared_ptr<Counters> _counters = std::make_shared<Counters>();
    std::optional<int> _exitStatus;
    bool _closed = false;
};

// A pty shell channel.
class SshShell : public SshChannel {
    Q_OBJECT
public:
    // The pty's new size in characters; libssh sends no pixel size.
    void resize(int columns, int rows);
    // The shell's exit status once the channel has closed, if the server sent one.
    std::optional<int> exitStatus() const { return _exitStatus; }

private:
    friend class SshClient;
    using SshChannel::SshChannel;
};
