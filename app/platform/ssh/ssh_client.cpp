/*
 * Starts one worker thread for the connection and runs each operation on it as a job. An operation
 * takes the mailbox through requireMailbox(), posts a command that starts the job with the sending
 * half of a reply, and suspends until that reply arrives. connectToHost() has to come first,
 * because it creates the mailbox the others need. close() leaves that mailbox in place with a stop
 * request, which turns later operations away.
 */
#include "platform/ssh/ssh_client.h"

#include "platform/ssh/channel_jobs.h"
#include "platform/ssh/keyboard_interactive.h"
#include "platform/ssh/sftp/sftp_client.h"
#include "platform/ssh/sftp/sftp_jobs.h"
#include "platform/ssh/ssh_error.h"
#include "platform/ssh/ssh_login.h"
#include "platform/ssh/ssh_remote_forward.h"
#include "platform/ssh/ssh_worker.h"
#include "platform/ssh/ui_thread.h"
#include "platform/ssh/worker_mailbox.h"
#include "platform/ssh/worker_remote_forwards.h"
#include "platform/ssh/worker_threads.h"

#include <QPointer>

#include <mutex>

namespace {

// The target points weakly at the channel object but shares ownership of the counters, so the
// worker can still update them after the UI side has dropped the channel.
template <class T>
ChannelTarget targetOf(const std::shared_ptr<T>& channel, int id,
                       std::shared_ptr<SshChannel::Counters> counters) {
    return ChannelTarget{id, QPointer<SshChannel>(channel.get()), std::move(counters)};
}

}  // namespace

SshClient::SshClient(SshConnectOptions options, QObject* parent)
    : QObject(parent), _options(std::move(options)) {}

SshClient::~SshClient() {
    close();
}

QCoro::Task<SshLoginOutcome> SshClient::connectToHost() {
    // Nothing here resets the mailbox, so a second call throws even after a failed login or a
    // close().
    if (_mailbox) {
        throw SshError(SshError::Kind::Closed,
                       QStringLiteral("This connection has already been started"));
    }
    static std::once_flag libsshReady;
    std::call_once(libsshReady, [] { ssh_init(); });
    ensureUiThreadAnchor();
    _mailbox = std::make_shared<WorkerMailbox>();
    auto [sender, reply] = makeReply<std::monostate>();
    auto answerer = std::make_shared<KeyboardInteractiveAnswerer>(
        _options.login.password, _options.user + '@' + _options.host);
    // The thread gets its own copy of the options, a share of the mailbox and a weak pointer to
    // the client, so it can outlive the client. The login job is started before run(), ahead of
    // any command taken from the mailbox there.
    startWorkerThread(_mailbox, [mailbox = _mailbox, client = QPointer<SshClient>(this),
                                 options = _options, answerer, sender = std::move(sender)] {
        SshWorker worker(mailbox, client);
        worker.setUploadLeftoversPath(options.uploadLeftoversPath);
        worker.startJob(loginJob(worker, options, answerer, sender));
        worker.run();
    });
    // From here on only locals are used, so the outcome does not depend on the client still
    // existing.
    co_await reply;
    co_return SshLoginOutcome{answerer->typedPassword()};
}

QCoro::Task<std::shared_ptr<SshShell>> SshClient::openShell(SshPtyRequest pty) {
    auto mailbox = requireMailbox();
    // The id is taken before the job runs, so the UI object and the worker's channel agree on it
    // from the start. If waiting for the reply throws, the local pointer destroys the shell, whose
    // destructor sends a close for this id.
    const int id = mailbox->nextId();
    std::shared_ptr<SshShell> shell(new SshShell(mailbox, id));
    auto [sender, reply] = makeReply<std::monostate>();
    mailbox->send([target = targetOf(shell, id, shell->_counters), pty,
                   sender = std::move(sender)](SshWorker& worker) {
        worker.startJob(openShellJob(worker, target, pty, sender));
    });
    co_await reply;
    co_return shell;
}

QCoro::Task<SshExecResult> SshClient::exec(QString command) {
    // Default bounds have no output limit and a new stop flag that no caller holds, so stopExec()
    // cannot end such a run.
    return exec(std::move(command), SshExecBounds());
}

QCoro::Task<SshExecResult> SshClient::exec(QString command, SshExecBounds bounds) {
    auto mailbox = requireMailbox();
    auto [sender, reply] = makeReply<SshExecResult>();
    // A copy of the bounds shares the stop flag, so what stopExec() sets through the caller's copy
    // is seen in the job's.
    mailbox->send([command = command.toUtf8(), bounds = std::move(bounds),
                   sender = std::move(sender)](SshWorker& worker) {
        worker.startJob(execJob(worker, command, bounds, sender));
    });
    co_return co_await reply;
}

void SshClient::stopExec(const SshExecBounds& bounds) {
    *bounds.stopped = true;
    // The worker looks at its waiting jobs again once woken.
    if (_mailbox) {
        _mailbox->wake();
    }
}

QCoro::Task<std::shared_ptr<SshChannel>> SshClient::openDirectTcpip(QString host, int port,
                                                                    ChannelOutput output) {
    auto mailbox = requireMailbox();
    const int id = mailbox->nextId();
    std::shared_ptr<SshChannel> channel(new SshChannel(mailbox, id));
    // Set before the job is posted; set after the open, it could let the first output through.
    channel->_counters->paused = output == ChannelOutput::Held;
    auto [sender, reply] = makeReply<std::monostate>();
    mailbox->send([target = targetOf(channel, id, channel->_counters), host = host.toUtf8(), port,
                   sender = std::move(sender)](SshWorker& worker) {
        worker.startJob(openDirectTcpipJob(worker, target, host, port, sender));
    });
    co_await reply;
    co_return channel;
}

QCoro::Task<std::shared_ptr<SshRemoteForward>> SshClient::listenRemoteForward(QString address,
                                                                              int port) {
    auto mailbox = requireMailbox();
    std::shared_ptr<SshRemoteForward> forward(new SshRemoteForward(mailbox, address));
    auto [sender, reply] = makeReply<int>();
    mailbox->send([address = address.toUtf8(), port, ui = QPointer<SshRemoteForward>(forward.get()),
                   sender = std::move(sender)](SshWorker& worker) {
        worker.startJob(WorkerRemoteForwards::of(worker)->listen(address, port, ui, sender));
    });
    const int bound = co_await reply;
    // A refusal comes back as a negative number and gives the caller a null pointer, not an
    // exception.
    if (bound < 0) {
        forward->_ended = true;
        co_return std::shared_ptr<SshRemoteForward>();
    }
    // The port really bound, known only now: a request for port 0 might be answered with 40022,
    // which is stored.
    forward->_boundPort = bound;
    co_return forward;
}

QCoro::Task<std::shared_ptr<SftpClient>> SshClient::openSftp() {
    auto mailbox = requireMailbox();
    const int id = mailbox->nextId();
    std::shared_ptr<SftpClient> sftp(new SftpClient(mailbox, id));
    auto [sender, reply] = makeReply<std::monostate>();
    mailbox->send([id, ui = QPointer<SftpClient>(sftp.get()), sender = std::move(sender)](
                      SshWorker& worker) { worker.startJob(openSftpJob(worker, id, ui, sender)); });
    co_await reply;
    co_return sftp;
}

void SshClient::close() {
    if (_mailbox) {
        _mailbox->requestStop();
    }
}

bool SshClient::isConnected() const {
    // A stop request makes this false at once, even while the worker still has the connection
    // marked as connected.
    return _mailbox && _mailbox->connected && !_mailbox->stopRequested();
}

void SshClient::deliverDisconnected(const QString& reason) {
    emit disconnected(reason);
}

// The callers are coroutines, so the exception reaches whoever awaits the task. The returned share
// keeps the mailbox alive across their suspension, even if the client is destroyed meanwhile.
std::shared_ptr<WorkerMailbox> SshClient::requireMailbox() const {
    if (!_mailbox || !_mailbox->connected || _mailbox->stopRequested()) {
        throw SshError(SshError::Kind::Closed, QStringLiteral("Not connected"));
    }
    return _mailbox;
}
