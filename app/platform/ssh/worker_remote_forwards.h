#pragma once
// The worker's side of the connection's remote forwards: it takes the channels the server
// opens for them and hands each to the forward whose port it came in on. Global requests
// (listen, cancel) go to the server one at a time, as libssh keeps one pending at most.

#include "platform/ssh/ssh_remote_forward.h"
#include "platform/ssh/ssh_worker.h"
#include "platform/ssh/worker_reply.h"
#include "platform/ssh/worker_service.h"

#include <QPointer>

#include <map>

class WorkerRemoteForwards : public WorkerService {
public:
    // The worker's one instance, made on first use.
    static std::shared_ptr<WorkerRemoteForwards> of(SshWorker& worker);

    explicit WorkerRemoteForwards(SshWorker& worker) : _worker(worker) {}

    bool service() override;
    bool finished() const override { return false; }
    void reportClosed() override;

    // `reply` answers the bound port, or -1 when the server refuses; the channels of that
    // port go to `ui` from then on.
    WorkerJob listen(QByteArray address, int port, QPointer<SshRemoteForward> ui,
                     ReplySender<int> reply);
    WorkerJob cancel(QByteArray address, int boundPort);

private:
    SshWorker& _worker;
    std::map<int, QPointer<SshRemoteForward>> _forwards;
    bool _requestPending = false;
};
