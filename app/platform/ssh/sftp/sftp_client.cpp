/*
 * Turns each SFTP operation into a closure that runs on the SSH worker, and a coroutine that waits
 * for its answer. The closure looks the session up by id and starts a job from sftp_jobs on it;
 * the job resolves or rejects the reply, and a rejection comes out of the awaiting coroutine as an
 * exception. Transfers answer twice: the reply brings the size once both files are open, and a
 * reporter then follows the data to its end. The client also remembers its transfers, so that a
 * session that closes can end them.
 */
#include "platform/ssh/sftp/sftp_client.h"

#include "platform/ssh/sftp/sftp_jobs.h"
#include "platform/ssh/ssh_error.h"
#include "platform/ssh/worker_mailbox.h"

namespace {

// Starts `job` on the client's worker session, or fails `reply` when it has ended.
template <class T, class StartJob>
void sendToSftp(WorkerMailbox& mailbox, int id, ReplySender<T> reply, StartJob startJob) {
    // Only the id crosses over; the session itself is looked up when the closure runs, as it may
    // have ended since the call.
    mailbox.send([id, reply = std::move(reply), startJob](SshWorker& worker) {
        auto sftp = worker.find<WorkerSftp>(id);
        if (!sftp || !sftp->isOpen()) {
            reply.reject(SshError::sftpClosed());
            return;
        }
        worker.startJob(startJob(worker, sftp, reply));
    });
}

// A request about one path whose job answers a T.
template <class T>
QCoro::Task<T> pathRequest(WorkerMailbox& mailbox, int id, QString path,
                           WorkerJob (*job)(SshWorker&, std::shared_ptr<WorkerSftp>, QByteArray,
                                            ReplySender<T>)) {
    auto [sender, reply] = makeReply<T>();
    sendToSftp(mailbox, id, std::move(sender),
               [path = path.toUtf8(), job](SshWorker& worker, auto sftp, auto answer) {
                   return job(worker, sftp, path, answer);
               });
    co_return co_await reply;
}

}  // namespace

SftpClient::SftpClient(std::shared_ptr<WorkerMailbox> mailbox, int id)
    : _mailbox(std::move(mailbox)), _id(id) {}

SftpClient::~SftpClient() {
    close();
}

QCoro::Task<QList<SftpEntry>> SftpClient::listDirectory(QString path) {
    return pathRequest<QList<SftpEntry>>(*_mailbox, _id, path, &listJob);
}

QCoro::Task<SftpAttributes> SftpClient::stat(QString path) {
    return pathRequest<SftpAttributes>(*_mailbox, _id, path, &statJob);
}

QCoro::Task<QString> SftpClient::realPath(QString path) {
    return pathRequest<QString>(*_mailbox, _id, path, &realPathJob);
}

namespace {

// For requests that a status answers, with no data of their own. `what` opens the error text and
// the first path follows it: a refused mkdir of "/a" reads "Cannot make the folder /a: " and then
// the server's message.
QCoro::Task<> statusRequest(WorkerMailbox& mailbox, int id, sftp::PacketType type,
                            QList<QByteArray> paths, QString what) {
    auto [sender, reply] = makeReply<std::monostate>();
    sendToSftp(mailbox, id, std::move(sender),
               [type, paths, what](SshWorker& worker, auto sftp, auto answer) {
                   return statusJob(worker, sftp, type, paths, what, answer);
               });
    co_await reply;
}

}  // namespace

QCoro::Task<> SftpClient::makeDirectory(QString path) {
    return statusRequest(*_mailbox, _id, sftp::Mkdir, {path.toUtf8()},
                         QStringLiteral("Cannot make the folder"));
}

// Needs a job of its own, as it takes two requests: an exclusive open, then the close of the
// handle it returned.
QCoro::Task<> SftpClient::createNewFile(QString path) {
    auto [sender, reply] = makeReply<std::monostate>();
    sendToSftp(*_mailbox, _id, std::move(sender),
               [path = path.toUtf8()](SshWorker& worker, auto sftp, auto answer) {
                   return createNewFileJob(worker, sftp, path, answer);
               });
    co_await reply;
}

QCoro::Task<> SftpClient::rename(QString from, QString to) {
    // The job writes the paths in list order, and the protocol wants the old name first.
    return statusRequest(*_mailbox, _id, sftp::Rename, {from.toUtf8(), to.toUtf8()},
                         QStringLiteral("Cannot rename"));
}

QCoro::Task<> SftpClient::removeFile(QString path) {
    return statusRequest(*_mailbox, _id, sftp::Remove, {path.toUtf8()},
                         QStringLiteral("Cannot remove"));
}

QCoro::Task<> SftpClient::removeDirectory(QString path) {
    return statusRequest(*_mailbox, _id, sftp::Rmdir, {path.toUtf8()},
                         QStringLiteral("Cannot remove the folder"));
}

QCoro::Task<std::shared_ptr<SftpTransfer>> SftpClient::download(QString remotePath,
                                                                QString localPath) {
    return startTransfer(remotePath, localPath, &downloadJob);
}

QCoro::Task<std::shared_ptr<SftpTransfer>> SftpClient::upload(QString localPath,
                                                              QString remotePath) {
    // The remote path goes first here, unlike in this method's own parameters; both are QStrings,
    // so the compiler would not notice a swap.
    return startTransfer(remotePath, localPath, &uploadJob);
}

QCoro::Task<std::shared_ptr<SftpTransfer>> SftpClient::startTransfer(QString remotePath,
                                                                     QString localPath,
                                                                     TransferJob job) {
    // Two ids are in play: `_id` finds the session on the worker, while the fresh one names this
    // transfer within it.
    std::shared_ptr<SftpTransfer> transfer(new SftpTransfer(_mailbox, _id, _mailbox->nextId()));
    // Entries whose transfer has been destroyed have turned null; dropping them here keeps the
    // list from growing with every transfer.
    _transfers.removeAll(nullptr);
    _transfers.append(transfer.get());
    auto [sender, reply] = makeReply<qint64>();
    sendToSftp(
        *_mailbox, _id, std::move(sender),
        [remote = remotePath.toUtf8(), localPath, id = transfer->_id, job,
         reporter = TransferReporter(transfer.get())](SshWorker& worker, auto sftp, auto answer) {
            auto control = std::make_shared<TransferControl>();
            // Registered before the job is created, so the session knows the control from the
            // job's first step on.
            sftp->addTransfer(id, control);
            return job(worker, sftp, remote, localPath, control, reporter, answer);
        });
    // Resumes when the job has the size, not when the data is through. If the job fails before
    // that, the exception leaves here and the caller gets no transfer.
    transfer->_totalSize = co_await reply;
    co_return transfer;
}

void SftpClient::close() {
    // Makes a second call do nothing, such as the destructor's after an explicit close or after
    // deliverClosed.
    if (!std::exchange(_open, false)) {
        return;
    }
    // This only asks for the end; the closed() signal comes from deliverClosed.
    _mailbox->send([id = _id](SshWorker& worker) {
        if (auto sftp = worker.find<WorkerSftp>(id)) {
            sftp->requestClose();
        }
    });
}

void SftpClient::deliverClosed() {
    _open = false;
    // A worker that stops drops the jobs of its transfers without a word: they end here.
    for (const QPointer<SftpTransfer>& transfer : std::exchange(_transfers, {})) {
        if (transfer) {
            transfer->deliverEnd(SshError::sftpClosed());
        }
    }
    emit closed();
}
