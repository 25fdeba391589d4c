#include "platform/ssh/ssh_worker.h"

#include "common/error_route.h"
#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ui_thread.h"

#include <poll.h>

#include <algorithm>
#include <exception>
#include <vector>

namespace {

// Rounds of resuming and serving before the loop looks at the socket and the mailbox again.
constexpr int kRoundsPerWake = 16;

QString describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

}  // namespace

SshWorker::SshWorker(std::shared_ptr<WorkerMailbox> mailbox, QPointer<SshClient> client)
    : _mailbox(std::move(mailbox)), _client(std::move(client)), _session(ssh_new()) {
    ssh_set_counters(_session.get(), &_socket, &_received);
}

SshWorker::~SshWorker() {
    shutdown();
}

void SshWorker::run() {
    bool lost = false;
    while (true) {
        for (auto& command : _mailbox->takeCommands()) {
            command(*this);
        }
        if (_mailbox->stopRequested()) {
            break;
        }
        if (_loggedIn) {
            pump();
        }
        bool moving = false;
        for (int round = 0; round < kRoundsPerWake; ++round) {
            // libssh takes packets off the socket inside any call, for any channel of the
            // session: a reply, output or a close received during this round may belong to a
            // job or a service already looked at, and the socket then stays quiet. Only a
            // round that received nothing and moved nothing lets the worker sleep.
            const uint64_t received = _received.in_packets;
            moving = resumeReadyJobs();
            moving |= serve();
            moving |= _received.in_packets != received;
            if (!moving) {
                break;
            }
        }
        reap();
        if (_loggedIn && !ssh_is_connected(_session.get())) {
            lost = true;
            break;
        }
        if (_finishing && _jobs.empty()) {
            break;
        }
        if (!moving) {
            waitForActivity();
        }
    }
    if (lost) {
        // Not connected before the UI hears of it: a caller that looks when told sees it.
        _mailbox->connected = false;
        postToUiThread(
            [client = _client,
             reason = QStringLiteral("The connection to the server was lost: ") + errorText()] {
                if (client) {
                    client->deliverDisconnected(reason);
                }
            });
    }
    shutdown();
}

void SshWorker::startJob(WorkerJob job) {
    _jobs.push_back(std::move(job));
}

void SshWorker::markLoggedIn() {
    _event.reset(ssh_event_new());
    ssh_event_add_session(_event.get(), _session.get());
    _loggedIn = true;
    _mailbox->connected = true;
}

QString SshWorker::errorText() const {
    // Read before asking for the server's disconnect message: without one, libssh puts
    // "Connection not closed yet" in its place.
    const QString error = QString::fromUtf8(ssh_get_error(_session.get()));
    if (const char* message = ssh_get_disconnect_message(_session.get())) {
        return QStringLiteral("closed by the server: ") + QString::fromUtf8(message);
    }
    // The end of the stream libssh reads from the socket is the server closing it.
    if (error == QLatin1String("Socket error: disconnected")) {
        return QStringLiteral("closed by the server");
    }
    return error.isEmpty() ? QStringLiteral("no reason given") : error;
}

void SshWorker::addService(int id, std::shared_ptr<WorkerService> service) {
    _services[id] = std::move(service);
}

bool SshWorker::resumeReadyJobs() {
    bool resumed = false;
    const auto now = WorkerClock::now();
    // A resumed job may park again; it lands in _waits and is looked at next round.
    std::vector<WorkerWait*> waits = std::exchange(_waits, {});
    for (auto it = waits.begin(); it != waits.end(); ++it) {
        WorkerWait* wait = *it;
        const bool ready = wait->ready();
        if (!ready && !(wait->deadline && now >= *wait->deadline)) {
            _waits.push_back(wait);
            continue;
        }
        wait->timedOut = !ready;
        resumed = true;
        wait->handle.resume();
    }
    return resumed;
}

bool SshWorker::serve() {
    bool did = false;
    for (auto& [id, service] : _services) {
        did |= service->service();
    }
    return did;
}

void SshWorker::pump() {
    ssh_event_dopoll(_event.get(), 0);
}

void SshWorker::waitForActivity() {
    int timeout = -1;
    const auto now = WorkerClock::now();
    for (const WorkerWait* wait : _waits) {
        if (wait->deadline) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*wait->deadline - now).count();
            const int milliseconds = int(std::max<long long>(left, 0));
            timeout = timeout < 0 ? milliseconds : std::min(timeout, milliseconds);
        }
    }
    std::vector<pollfd> descriptors{{_mailbox->wakeDescriptor(), POLLIN, 0}};
    const socket_t socket = ssh_get_fd(_session.get());
    if (socket != SSH_INVALID_SOCKET) {
        short events = POLLIN;
        if (ssh_get_poll_flags(_session.get()) & SSH_WRITE_PENDING) {
            events |= POLLOUT;
        }
        descriptors.push_back({socket, events, 0});
    }
    for (const auto& [id, service] : _services) {
        service->watch(descriptors);
    }
    poll(descriptors.data(), nfds_t(descriptors.size()), timeout);
    if (descriptors[0].revents & POLLIN) {
        _mailbox->clearWake();
    }
}

void SshWorker::reap() {
    for (auto it = _jobs.begin(); it != _jobs.end();) {
        if (!it->done()) {
            ++it;
            continue;
        }
        if (auto error = it->error()) {
            postToUiThread([text = describe(error)] { reportAsyncError(text); });
        }
        it = _jobs.erase(it);
    }
    std::erase_if(_services, [](const auto& entry) { return entry.second->finished(); });
}

void SshWorker::shutdown() {
    if (_session == nullptr) {
        return;
    }
    // Jobs first: their frames hold channels of the session and replies to fail.
    _waits.clear();
    _jobs.clear();
    for (auto& [id, service] : _services) {
        service->reportClosed();
    }
    _services.clear();
    if (_event) {
        ssh_event_remove_session(_event.get(), _session.get());
        _event.reset();
    }
    _session.reset();
    _mailbox->finish();
}
