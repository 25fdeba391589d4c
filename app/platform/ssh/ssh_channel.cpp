/*
 * Turns calls made on the UI thread into commands for the connection's worker, and the worker's
 * reports into signals. A command carries the channel's id and looks the channel up when it runs,
 * so one that arrives after the channel has gone does nothing. _closed stops further commands from
 * here, while _counters is shared with the worker and changed directly.
 */
#include "platform/ssh/ssh_channel.h"

#include "platform/ssh/socket_link.h"
#include "platform/ssh/ssh_worker.h"
#include "platform/ssh/worker_mailbox.h"

SshChannel::SshChannel(std::shared_ptr<WorkerMailbox> mailbox, int id)
    : _mailbox(std::move(mailbox)), _id(id) {}

SshChannel::~SshChannel() {
    close();
}

void SshChannel::write(const QByteArray& data) {
    if (_closed || data.isEmpty()) {
        return;
    }
    // Counted before the command is sent, so bytesToWrite() already includes data the worker has
    // not picked up.
    _counters->queuedForWrite += data.size();
    _mailbox->send([id = _id, data](SshWorker& worker) {
        if (WorkerChannel* channel = worker.findChannel(id)) {
            channel->queueWrite(data);
        }
    });
}

void SshChannel::sendEof() {
    if (_closed) {
        return;
    }
    _mailbox->send([id = _id](SshWorker& worker) {
        if (WorkerChannel* channel = worker.findChannel(id)) {
            channel->requestEof();
        }
    });
}

void SshChannel::close() {
    // At most one close command is sent: a second close(), or the destructor after close() or
    // deliverClosed(), returns here.
    if (std::exchange(_closed, true)) {
        return;
    }
    _mailbox->send([id = _id](SshWorker& worker) { worker.closeChannel(id); });
}

void SshChannel::pause() {
    _counters->paused = true;
}

void SshChannel::resume() {
    // The worker is woken only when the flag really changes, so resuming a channel that was not
    // paused costs no wake.
    if (_counters->paused.exchange(false)) {
        _mailbox->wake();
    }
}

void SshChannel::carry(int descriptor, const QByteArray& early) {
    // Owned from here: the socket is closed wherever the link ends, on the worker or with a
    // command no worker runs.
    auto link = std::make_shared<SocketLink>(descriptor);
    if (_closed) {
        return;
    }
    _mailbox->send([id = _id, link, early](SshWorker& worker) {
        if (WorkerChannel* channel = worker.findChannel(id)) {
            channel->carry(link, early, worker.socketCounter());
        }
    });
}

void SshChannel::deliver(const QByteArray& chunk, bool isError) {
    if (isError) {
        emit receivedError(chunk);
    } else {
        emit received(chunk);
    }
}

void SshChannel::deliverEof() {
    emit remoteEof();
}

void SshChannel::deliverClosed(std::optional<int> exitStatus) {
    _exitStatus = exitStatus;
    // Set before the signal, so a slot that calls write() or close() finds the channel closed and
    // sends nothing.
    _closed = true;
    emit closed();
}

void SshChannel::deliverWritten(qint64 bytes) {
    emit bytesWritten(bytes);
}

void SshShell::resize(int columns, int rows) {
    if (_closed) {
        return;
    }
    _mailbox->send([id = _id, columns, rows](SshWorker& worker) {
        if (WorkerChannel* channel = worker.findChannel(id)) {
            channel->resize(columns, rows);
        }
    });
}
