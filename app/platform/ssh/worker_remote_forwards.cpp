#include "platform/ssh/worker_remote_forwards.h"

#include "platform/ssh/ui_thread.h"
#include "platform/ssh/worker_channel.h"

namespace {

// The forwards' acceptor among the worker's services; channel ids start at 1.
constexpr int kAcceptorId = 0;

}  // namespace

std::shared_ptr<WorkerRemoteForwards> WorkerRemoteForwards::of(SshWorker& worker) {
    if (auto existing = worker.find<WorkerRemoteForwards>(kAcceptorId)) {
        return existing;
    }
    auto created = std::make_shared<WorkerRemoteForwards>(worker);
    worker.addService(kAcceptorId, created);
    return created;
}

bool WorkerRemoteForwards::service() {
    // Also after the last forward was cancelled: a channel the server opened meanwhile is
    // taken and closed rather than left waiting.
    bool did = false;
    int port = 0;
    while (ssh_channel accepted =
               ssh_channel_open_forward_port(_worker.session(), 0, &port, nullptr, nullptr)) {
        did = true;
        ChannelHandle channel(accepted);
        auto it = _forwards.find(port);
        if (it == _forwards.end()) {
            continue;
        }
        // Read only once the UI has its side of the channel.
        const int id = _worker.mailbox()->nextId();
        _worker.addService(
            id, std::make_shared<WorkerChannel>(id, std::move(channel), nullptr, nullptr,
                                                _worker.mailbox(), _worker.windowBudget()));
        postToUiThread([ui = it->second, id, mailbox = _worker.mailbox()] {
            if (ui && ui->isActive()) {
                ui->deliverChannel(id);
                return;
            }
            // Cancelled or gone while the server opened it: nobody will take it, and the
            // connection behind it would stay open for as long as ours does.
            mailbox->send([id](SshWorker& worker) { worker.closeChannel(id); });
        });
    }
    return did;
}

void WorkerRemoteForwards::reportClosed() {
    for (auto& [port, ui] : _forwards) {
        postToUiThread([ui = ui] {
            if (ui) {
                ui->deliverEnded();
            }
        });
    }
    _forwards.clear();
}

WorkerJob WorkerRemoteForwards::listen(QByteArray address, int port, QPointer<SshRemoteForward> ui,
                                       ReplySender<int> reply) {
    co_await _worker.until([this] { return !_requestPending; });
    _requestPending = true;
    int bound = 0;
    int rc = SSH_AGAIN;
    co_await _worker.retry(
        [&] {
            return ssh_channel_listen_forward(_worker.session(), address.constData(), port, &bound);
        },
        rc);
    _requestPending = false;
    if (rc != SSH_OK) {
        reply.resolve(-1);
        co_return;
    }
    // The server names the port only when it chose one.
    const int boundPort = port == 0 ? bound : port;
    _forwards[boundPort] = ui;
    reply.resolve(boundPort);
}

WorkerJob WorkerRemoteForwards::cancel(QByteArray address, int boundPort) {
    _forwards.erase(boundPort);
    co_await _worker.until([this] { return !_requestPending; });
    _requestPending = true;
    int rc = SSH_AGAIN;
    co_await _worker.retry(
        [&] {
            return ssh_channel_cancel_forward(_worker.session(), address.constData(), boundPort);
        },
        rc);
    _requestPending = false;
}
