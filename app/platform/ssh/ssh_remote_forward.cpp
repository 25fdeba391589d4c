/*
 * Queues the channels a server opens for a remote forward and hands them out in order on the UI
 * thread, while work on the session itself is sent through the mailbox to the worker.
 */
#include "platform/ssh/ssh_remote_forward.h"

#include "platform/ssh/worker_channel.h"
#include "platform/ssh/worker_mailbox.h"
#include "platform/ssh/worker_remote_forwards.h"

#include <QCoroSignal>

SshRemoteForward::SshRemoteForward(std::shared_ptr<WorkerMailbox> mailbox, QString address)
    : _mailbox(std::move(mailbox)), _address(std::move(address)) {}

SshRemoteForward::~SshRemoteForward() {
    cancel();
}

QCoro::Task<std::shared_ptr<SshChannel>> SshRemoteForward::nextChannel() {
    // Checked again after each signal, as updated() also announces the end. Channels queued before
    // the end are still handed out.
    while (_arrived.empty() && !_ended) {
        co_await qCoro(this, &SshRemoteForward::updated);
    }
    if (_arrived.empty()) {
        co_return std::shared_ptr<SshChannel>();
    }
    std::shared_ptr<SshChannel> channel = std::move(_arrived.front());
    _arrived.pop_front();
    co_return channel;
}

void SshRemoteForward::cancel() {
    // Ended already, by an earlier cancel() or by deliverEnded(): the destructor then sends
    // nothing more.
    if (std::exchange(_ended, true)) {
        return;
    }
    _mailbox->send([address = _address.toUtf8(), port = _boundPort](SshWorker& worker) {
        auto forwards = WorkerRemoteForwards::of(worker);
        worker.startJob(forwards->cancel(address, port));
    });
    emit updated();
}

void SshRemoteForward::deliverChannel(int channelId) {
    std::shared_ptr<SshChannel> channel(new SshChannel(_mailbox, channelId));
    channel->_counters->paused = true;
    _mailbox->send([channelId, ui = QPointer<SshChannel>(channel.get()),
                    counters = channel->_counters](SshWorker& worker) {
        // The channel may be gone by the time this command runs on the worker's thread.
        if (WorkerChannel* accepted = worker.findChannel(channelId)) {
            accepted->attach(ui, counters);
        }
    });
    _arrived.push_back(std::move(channel));
    emit updated();
}

void SshRemoteForward::deliverEnded() {
    _ended = true;
    emit updated();
}
