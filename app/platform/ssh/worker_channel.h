#pragma once
// The worker thread's side of an open channel: it reads both streams while the UI keeps
// up, sends queued writes as the window allows, and reports end of input and closing. A
// channel that carries a socket of this machine (a forwarded connection) pumps between the
// two itself, and tells the UI thread only that it has closed.

#include "platform/ssh/channel_window.h"
#include "platform/ssh/socket_link.h"
#include "platform/ssh/ssh_channel.h"
#include "platform/ssh/ui_thread.h"
#include "platform/ssh/worker_service.h"

#include <QByteArray>
#include <QPointer>

#include <libssh/libssh.h>

#include <deque>
#include <memory>

class WorkerMailbox;

// Closes and frees a libssh channel that nothing else owns.
struct ChannelDeleter {
    void operator()(ssh_channel channel) const;
};
using ChannelHandle = std::unique_ptr<ssh_channel_struct, ChannelDeleter>;

class WorkerChannel : public WorkerService {
public:
    // `ui` may be empty for a channel the server opened: it reads nothing until attached.
    WorkerChannel(int id, ChannelHandle channel, QPointer<SshChannel> ui,
                  std::shared_ptr<SshChannel::Counters> counters,
                  std::shared_ptr<WorkerMailbox> mailbox, std::shared_ptr<WindowBudget> budget);

    int id() const { return _id; }
    void attach(QPointer<SshChannel> ui, std::shared_ptr<SshChannel::Counters> counters);
    void queueWrite(const QByteArray& data);
    void requestEof();
    void requestClose();
    void resize(int columns, int rows);
    // From now on the channel's output goes to the link's socket and the socket's input,
    // after `early`, goes to the channel. The
    // channel closes when either ends: the socket once what it sent has been handed on, the
    // channel once the socket has taken what it sent. `socket` counts what libssh reads from
    // the connection.
    void carry(std::shared_ptr<SocketLink> link, const QByteArray& early,
               const ssh_counter_struct& socket);

    bool service() override;
    void watch(std::vector<pollfd>& descriptors) const override;
    bool finished() const override { return _finished; }
    void reportClosed() override;

private:
    bool carryLink();
    bool readStream(bool isError, bool ignoreLimit);
    // Reads what one stream holds, up to a chunk, into `chunk`; libssh's result.
    int readChunk(bool isError, QByteArray& chunk);
    bool flushWrites();
    void post(const QByteArray& chunk, bool isError);

    int _id;
    ChannelHandle _channel;
    ChannelWindow _window;
    QPointer<SshChannel> _ui;
    std::shared_ptr<SshChannel::Counters> _counters;
    std::shared_ptr<WorkerMailbox> _mailbox;
    // Output, its end and the writes handed on, in order.
    UiThreadQueue _toUi;
    std::deque<QByteArray> _writes;
    std::shared_ptr<SocketLink> _link;
    const ssh_counter_struct* _socket = nullptr;
    bool _eofRequested = false;
    bool _eofSent = false;
    bool _eofReported = false;
    bool _closeRequested = false;
    bool _finished = false;
};
