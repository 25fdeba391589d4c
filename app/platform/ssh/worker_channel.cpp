#include "platform/ssh/worker_channel.h"

#include "platform/ssh/channel_write.h"
#include "platform/ssh/ui_thread.h"
#include "platform/ssh/worker_mailbox.h"

#include <algorithm>

namespace {

// Output waiting for the UI thread beyond which the worker stops reading the channel.
constexpr qint64 kUndeliveredLimit = 1 << 20;
constexpr int kChannelReadSize = 256 * 1024;

}  // namespace

void ChannelDeleter::operator()(ssh_channel channel) const {
    if (ssh_channel_is_open(channel)) {
        ssh_channel_close(channel);
    }
    ssh_channel_free(channel);
}

WorkerChannel::WorkerChannel(int id, ChannelHandle channel, QPointer<SshChannel> ui,
                             std::shared_ptr<SshChannel::Counters> counters,
                             std::shared_ptr<WorkerMailbox> mailbox,
                             std::shared_ptr<WindowBudget> budget)
    : _id(id),
      _channel(std::move(channel)),
      _window(std::move(budget)),
      _ui(std::move(ui)),
      _counters(std::move(counters)),
      _mailbox(std::move(mailbox)) {}

void WorkerChannel::attach(QPointer<SshChannel> ui,
                           std::shared_ptr<SshChannel::Counters> counters) {
    _ui = std::move(ui);
    _counters = std::move(counters);
}

void WorkerChannel::queueWrite(const QByteArray& data) {
    _writes.push_back(data);
}

void WorkerChannel::requestEof() {
    _eofRequested = true;
}

void WorkerChannel::requestClose() {
    _closeRequested = true;
}

void WorkerChannel::carry(std::shared_ptr<SocketLink> link, const QByteArray& early,
                          const ssh_counter_struct& socket) {
    _link = std::move(link);
    _socket = &socket;
    if (!early.isEmpty()) {
        _writes.push_back(early);
        _link->queued(early.size());
    }
}

void WorkerChannel::watch(std::vector<pollfd>& descriptors) const {
    if (_link && !_finished) {
        if (const std::optional<pollfd> wanted = _link->wanted()) {
            descriptors.push_back(*wanted);
        }
    }
}

void WorkerChannel::resize(int columns, int rows) {
    if (ssh_channel_is_open(_channel.get())) {
        ssh_channel_change_pty_size(_channel.get(), columns, rows);
    }
}

bool WorkerChannel::service() {
    if (_finished) {
        return false;
    }
    if (_link) {
        return carryLink();
    }
    ssh_channel channel = _channel.get();
    const bool remoteClosed = !_closeRequested && ssh_channel_is_closed(channel);
    // Not attached to the UI yet, or paused by its reader: what the server sends waits in
    // libssh, and a channel the server closed meanwhile stays until it has been read.
    const bool held = !_counters || _counters->paused;
    bool did = false;
    if (!held) {
        // Once the server has closed, what it sent before is read whatever the UI's backlog.
        did |= readStream(false, remoteClosed);
        did |= readStream(true, remoteClosed);
    }
    did |= flushWrites();
    if (_eofRequested && !_eofSent && _writes.empty() && ssh_channel_is_open(channel)) {
        ssh_channel_send_eof(channel);
        _eofSent = true;
        did = true;
    }
    const auto unread = [channel] {
        return ssh_channel_poll(channel, 0) > 0 || ssh_channel_poll(channel, 1) > 0;
    };
    if (!held && !_eofReported && ssh_channel_is_eof(channel) && !unread()) {
        _eofReported = true;
        _toUi.post([ui = _ui] {
            if (ui) {
                ui->deliverEof();
            }
        });
        did = true;
    }
    if (_closeRequested || (remoteClosed && !(held && unread()))) {
        if (ssh_channel_is_open(channel)) {
            ssh_channel_close(channel);
        }
        reportClosed();
        did = true;
    }
    return did;
}

bool WorkerChannel::carryLink() {
    ssh_channel channel = _channel.get();
    bool did = false;
    if (!_closeRequested) {
        did |= _link->takeOutput(channel, _window, *_socket);
        did |= _link->send();
        did |= _link->receive(_writes);
    }
    did |= flushWrites();
    // Either end ends both: the socket's once what it sent is with libssh, the channel's once
    // what the server sent before has been read and taken by the socket.
    const bool socketDone = _link->ended() && _writes.empty();
    const bool channelDone = (ssh_channel_is_eof(channel) || ssh_channel_is_closed(channel)) &&
                             ssh_channel_poll(channel, 0) <= 0 && _link->drained();
    if (!_closeRequested && !socketDone && !channelDone) {
        return did;
    }
    _link->close();
    if (ssh_channel_is_open(channel)) {
        if (!_closeRequested) {
            ssh_channel_send_eof(channel);
        }
        ssh_channel_close(channel);
    }
    reportClosed();
    return true;
}

void WorkerChannel::reportClosed() {
    if (_finished) {
        return;
    }
    _finished = true;
    const int status = ssh_channel_get_exit_status(_channel.get());
    std::optional<int> exitStatus;
    if (status >= 0) {
        exitStatus = status;
    }
    _toUi.post([ui = _ui, exitStatus] {
        if (ui) {
            ui->deliverClosed(exitStatus);
        }
    });
}

// Every channel is looked at in every round of the worker, most of them with nothing to read:
// a chunk is made only once libssh holds bytes, and as large as what it holds, so that an idle
// channel costs no buffer and the bytes are copied out of libssh once.
bool WorkerChannel::readStream(bool isError, bool ignoreLimit) {
    bool did = false;
    while (ignoreLimit || (_counters->undelivered < kUndeliveredLimit && !_counters->paused)) {
        QByteArray chunk;
        if (readChunk(isError, chunk) <= 0) {
            break;
        }
        post(chunk, isError);
        did = true;
    }
    return did;
}

// The output stream goes through the window, which grants what it spends; the error stream
// spends the same window, and libssh tops it up to its own size when that runs low.
int WorkerChannel::readChunk(bool isError, QByteArray& chunk) {
    if (!isError) {
        return _window.readOnto(_channel.get(), chunk, kChannelReadSize);
    }
    const int held = ssh_channel_poll(_channel.get(), 1);
    if (held <= 0) {
        return held;
    }
    chunk.resize(std::min(held, kChannelReadSize));
    const int n =
        ssh_channel_read_nonblocking(_channel.get(), chunk.data(), uint32_t(chunk.size()), 1);
    chunk.truncate(std::max(n, 0));
    return n;
}

void WorkerChannel::post(const QByteArray& chunk, bool isError) {
    _counters->undelivered += chunk.size();
    _toUi.post([ui = _ui, counters = _counters, mailbox = _mailbox, chunk, isError] {
        if (ui) {
            ui->deliver(chunk, isError);
        }
        const qint64 before = counters->undelivered.fetch_sub(chunk.size());
        if (before >= kUndeliveredLimit && before - chunk.size() < kUndeliveredLimit) {
            mailbox->wake();
        }
    });
}

bool WorkerChannel::flushWrites() {
    const qint64 handed = writeQueued(_channel.get(), _writes);
    if (handed == 0) {
        return false;
    }
    if (_link) {
        _link->handed(handed);
        return true;
    }
    if (_counters) {
        _counters->queuedForWrite -= handed;
    }
    _toUi.post([ui = _ui, handed] {
        if (ui) {
            ui->deliverWritten(handed);
        }
    });
    return true;
}
