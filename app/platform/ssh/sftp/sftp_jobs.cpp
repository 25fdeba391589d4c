#include "platform/ssh/sftp/sftp_jobs.h"

#include "platform/ssh/sftp/local_part_file.h"
#include "platform/ssh/sftp/remote_part_leftovers.h"
#include "platform/ssh/sftp/write_pace.h"
#include "platform/ssh/ssh_error.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>

namespace {

using Kind = SshError::Kind;

// Requests of a transfer kept in flight, each of this many bytes, at the least. On a long
// link a transfer keeps what the windows let a round trip carry. A download keeps reads in
// flight for half of our window, which grows to four times what a round trip brings, and at
// the least for more than libssh's base window holds, so that the server always has the next
// answer ready when the window opens. An upload keeps writes for twice what a round trip
// carries, as its pace measures it, never fewer than this many, and at most for all of the
// server's window and a batch more, ready to go as it opens.
constexpr std::size_t kTransferDepth = 16;
constexpr std::size_t kDownloadDepth = 32;
// A download asks again once this many of its reads are answered, so that the requests of a
// batch travel together.
constexpr std::size_t kDownloadBatch = 8;
constexpr std::uint32_t kChunkSize = 64 * 1024;

std::size_t chunksOf(qint64 bytes) {
    return std::size_t((bytes + kChunkSize - 1) / kChunkSize);
}

std::size_t downloadDepth(const WorkerSftp& sftp) {
    return std::max(kDownloadDepth, chunksOf(sftp.window() / 2));
}

std::size_t uploadDepth(const WorkerSftp& sftp) {
    return std::min(chunksOf(sftp.serverWindow()) + kTransferDepth,
                    chunksOf(ChannelWindow::kChannelLimit));
}

// A condition for `until`: the response is in, or the session has ended.
struct Answered {
    PendingResponse pending;
    std::shared_ptr<WorkerSftp> sftp;
    bool operator()() const { return pending->has_value() || !sftp->isOpen(); }
};

SftpResponse take(const PendingResponse& pending) {
    if (!pending->has_value()) {
        throw SshError::sftpClosed();
    }
    return std::move(**pending);
}

SshError failure(const QString& what, const SftpResponse& response) {
    if (response.type != sftp::Status) {
        return SshError(Kind::Sftp, what + QStringLiteral(": unexpected reply from the server"));
    }
    SftpReader reader(response.payload);
    const std::uint32_t code = reader.u32();
    const QString message = QString::fromUtf8(reader.string());
    return SshError(Kind::Sftp,
                    what + QStringLiteral(": ") + (message.isEmpty() ? statusText(code) : message));
}

std::uint32_t statusOf(const SftpResponse& response) {
    return response.type == sftp::Status ? SftpReader(response.payload).u32() : sftp::Failure;
}

void requireOk(const SftpResponse& response, const QString& what) {
    if (statusOf(response) != sftp::Ok) {
        throw failure(what, response);
    }
}

// The path a realpath request answered.
QByteArray resolvedPath(const SftpResponse& response, const QString& what) {
    SftpReader reader(response.payload);
    if (response.type != sftp::Name || reader.u32() == 0) {
        throw failure(what, response);
    }
    return reader.string();
}

// A fresh hidden name beside the remote file: ".part" for its upload to go into until it is
// whole, ".old" for its older copy to wait under while the new one moves in.
QByteArray hiddenBeside(const QByteArray& path, const char* suffix) {
    const qsizetype slash = path.lastIndexOf('/');
    return path.left(slash + 1) + '.' + path.mid(slash + 1) + '.' +
           QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + suffix;
}

PendingResponse renameRemote(WorkerSftp& sftp, const QByteArray& from, const QByteArray& to) {
    return sftp.request(sftp::Rename, [&](SftpWriter& w) { w.string(from).string(to); });
}

PendingResponse removeRemote(WorkerSftp& sftp, const QByteArray& path) {
    return sftp.request(sftp::Remove, [&](SftpWriter& w) { w.string(path); });
}

QByteArray handleOf(const SftpResponse& response, const QString& what) {
    if (response.type != sftp::Handle) {
        throw failure(what, response);
    }
    return SftpReader(response.payload).string();
}

PendingResponse openRemote(WorkerSftp& sftp, const QByteArray& path, std::uint32_t flags) {
    return sftp.request(sftp::Open,
                        [&](SftpWriter& w) { w.string(path).u32(flags).emptyAttributes(); });
}

PendingResponse closeRemote(WorkerSftp& sftp, const QByteArray& handle) {
    return sftp.request(sftp::Close, [&](SftpWriter& w) { w.string(handle); });
}

// A transfer that failed closes its remote file, if it got one, and tells both waiters.
void endFailed(WorkerSftp& sftp, const QByteArray& handle, const ReplySender<qint64>& started,
               const TransferReporter& reporter, const SshError& error) {
    if (!handle.isEmpty() && sftp.isOpen()) {
        closeRemote(sftp, handle);
    }
    started.reject(error);
    reporter.end(error);
}

QString quoted(const QByteArray& path) {
    return QString::fromUtf8(path);
}

}  // namespace

WorkerJob openSftpJob(SshWorker& worker, int id, QPointer<SftpClient> ui,
                      ReplySender<std::monostate> reply) {
    ssh_session session = worker.session();
    ChannelHandle channel(ssh_channel_new(session));
    int rc = SSH_AGAIN;
    co_await worker.retry([&] { return ssh_channel_open_session(channel.get()); }, rc);
    if (rc == SSH_OK) {
        co_await worker.retry([&] { return ssh_channel_request_subsystem(channel.get(), "sftp"); },
                              rc);
    }
    if (rc != SSH_OK) {
        reply.reject(SshError(Kind::Channel, QStringLiteral("The server refused SFTP: ") +
                                                 QString::fromUtf8(ssh_get_error(session))));
        co_return;
    }
    auto sftp = std::make_shared<WorkerSftp>(std::move(channel), ui, worker.windowBudget());
    worker.addService(id, sftp);
    const auto versioned = [sftp] { return sftp->version().has_value() || !sftp->isOpen(); };
    co_await worker.until(versioned);
    if (!sftp->version()) {
        reply.reject(SshError(Kind::Channel, QStringLiteral("The server's SFTP did not answer")));
        co_return;
    }
    reply.resolve({});
    // What uploads of an earlier session to this server could not tidy up is put right now:
    // an older copy moved aside goes back under its name unless the new one got there, and
    // a part goes. One without an answer stays recorded for the next session.
    const QString record = worker.uploadLeftoversPath();
    const QByteArray server = serverOf(session);
    const QList<UploadLeftover> leftovers = uploadLeftovers(record, server);
    for (const UploadLeftover& leftover : leftovers) {
        if (!leftover.restoreTo.isEmpty()) {
            const Answered restored{renameRemote(*sftp, leftover.path, leftover.restoreTo), sftp};
            co_await worker.until(restored);
            if (!restored.pending->has_value()) {
                co_return;
            }
            const bool movedBack = statusOf(**restored.pending) == sftp::Ok;
            const Answered standing{
                sftp->request(sftp::Lstat, [&](SftpWriter& w) { w.string(leftover.restoreTo); }),
                sftp};
            co_await worker.until(standing);
            if (!standing.pending->has_value()) {
                co_return;
            }
            // Nothing stands under the name and the copy would not move back: it stays
            // where it is, for the user to find.
            if (movedBack || (**standing.pending).type != sftp::Attrs) {
                forgetUploadLeftover(record, server, leftover.path);
                continue;
            }
        }
        const Answered removed{removeRemote(*sftp, leftover.path), sftp};
        co_await worker.until(removed);
        if (!removed.pending->has_value()) {
            co_return;
        }
        forgetUploadLeftover(record, server, leftover.path);
    }
}

WorkerJob statusJob(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, sftp::PacketType type,
                    QList<QByteArray> paths, QString what, ReplySender<std::monostate> reply) {
    try {
        const Answered answered{sftp->request(type,
                                              [&](SftpWriter& w) {
                                                  for (const QByteArray& path : paths) {
                                                      w.string(path);
                                                  }
                                                  if (type == sftp::Mkdir) {
                                                      w.emptyAttributes();
                                                  }
                                              }),
                                sftp};
        co_await worker.until(answered);
        requireOk(take(answered.pending), what + ' ' + quoted(paths.front()));
        reply.resolve({});
    } catch (const SshError& error) {
        reply.reject(error);
    }
}

WorkerJob createNewFileJob(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, QByteArray path,
                           ReplySender<std::monostate> reply) {
    try {
        const QString what = QStringLiteral("Cannot create ") + quoted(path);
        const Answered opened{
            openRemote(*sftp, path, sftp::OpenWrite | sftp::OpenCreate | sftp::OpenExclusive),
            sftp};
        co_await worker.until(opened);
        const QByteArray handle = handleOf(take(opened.pending), what);
        const Answered closed{closeRemote(*sftp, handle), sftp};
        co_await worker.until(closed);
        requireOk(take(closed.pending), what);
        reply.resolve({});
    } catch (const SshError& error) {
        reply.reject(error);
    }
}

WorkerJob statJob(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, QByteArray path,
                  ReplySender<SftpAttributes> reply) {
    try {
        const Answered answered{sftp->request(sftp::Stat, [&](SftpWriter& w) { w.string(path); }),
                                sftp};
        co_await worker.until(answered);
        const SftpResponse response = take(answered.pending);
        if (response.type != sftp::Attrs) {
            throw failure(QStringLiteral("Cannot read the attributes of ") + quoted(path),
                          response);
        }
        reply.resolve(SftpReader(response.payload).attributes());
    } catch (const SshError& error) {
        reply.reject(error);
    }
}

WorkerJob realPathJob(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, QByteArray path,
                      ReplySender<QString> reply) {
    try {
        const Answered answered{
            sftp->request(sftp::Realpath, [&](SftpWriter& w) { w.string(path); }), sftp};
        co_await worker.until(answered);
        reply.resolve(QString::fromUtf8(resolvedPath(
            take(answered.pending), QStringLiteral("Cannot resolve ") + quoted(path))));
    } catch (const SshError& error) {
        reply.reject(error);
    }
}

WorkerJob listJob(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, QByteArray path,
                  ReplySender<QList<SftpEntry>> reply) {
    try {
        const QString what = QStringLiteral("Cannot list ") + quoted(path);
        const Answered opened{sftp->request(sftp::Opendir, [&](SftpWriter& w) { w.string(path); }),
                              sftp};
        co_await worker.until(opened);
        const QByteArray handle = handleOf(take(opened.pending), what);
        QList<SftpEntry> entries;
        while (true) {
            const Answered read{
                sftp->request(sftp::Readdir, [&](SftpWriter& w) { w.string(handle); }), sftp};
            co_await worker.until(read);
            const SftpResponse response = take(read.pending);
            if (response.type != sftp::Name) {
                if (statusOf(response) == sftp::EndOfFile) {
                    break;
                }
                throw failure(what, response);
            }
            SftpReader reader(response.payload);
            for (std::uint32_t count = reader.u32(); count > 0; --count) {
                SftpEntry entry;
                entry.name = QString::fromUtf8(reader.string());
                entry.longName = QString::fromUtf8(reader.string());
                entry.attributes = reader.attributes();
                entries.append(entry);
            }
        }
        closeRemote(*sftp, handle);
        reply.resolve(entries);
    } catch (const SshError& error) {
        reply.reject(error);
    }
}

namespace {

// A download as its steps see it: the remote file, its handle once open, and its size.
struct Download {
    QByteArray remotePath;
    QString what;
    QByteArray handle;
    quint64 size = 0;
};

// The file opened and its size asked for; a server that gives none cannot be downloaded.
WorkerJob openDownload(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, Download& download) {
    const Answered opened{openRemote(*sftp, download.remotePath, sftp::OpenRead), sftp};
    co_await worker.until(opened);
    download.handle = handleOf(take(opened.pending), download.what);
    const Answered described{
        sftp->request(sftp::Fstat, [&](SftpWriter& w) { w.string(download.handle); }), sftp};
    co_await worker.until(described);
    const SftpResponse attributes = take(described.pending);
    if (attributes.type != sftp::Attrs) {
        throw failure(download.what, attributes);
    }
    const std::optional<quint64> size = SftpReader(attributes.payload).attributes().size;
    if (!size) {
        throw SshError(Kind::Sftp,
                       download.what + QStringLiteral(": the server sent no file size"));
    }
    download.size = *size;
}

// Reads run ahead up to the depth; they are taken in order, so the local file is written
// front to back. A short read asks again for the rest of its range.
WorkerJob readDownloadData(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp,
                           const Download& download, LocalPartFile& local,
                           std::shared_ptr<TransferControl> control,
                           const TransferReporter& reporter) {
    struct Read {
        quint64 offset;
        std::uint32_t length;
        Answered answered;
    };
    auto requestRead = [&](quint64 offset, std::uint32_t length) {
        return Read{offset, length,
                    Answered{sftp->request(sftp::Read,
                                           [&](SftpWriter& w) {
                                               w.string(download.handle).u64(offset).u32(length);
                                           }),
                             sftp}};
    };
    std::deque<Read> inFlight;
    quint64 next = 0;
    qint64 received = 0;
    bool endReached = false;
    while (true) {
        const std::size_t depth = downloadDepth(*sftp);
        if (inFlight.size() + kDownloadBatch <= depth) {
            while (!endReached && !control->aborted && inFlight.size() < depth) {
                inFlight.push_back(requestRead(next, kChunkSize));
                next += kChunkSize;
            }
        }
        if (inFlight.empty() || control->aborted) {
            break;
        }
        const Answered front = inFlight.front().answered;
        co_await worker.until(front);
        Read read = std::move(inFlight.front());
        inFlight.pop_front();
        const SftpResponse response = take(read.answered.pending);
        if (response.type != sftp::Data) {
            if (statusOf(response) != sftp::EndOfFile) {
                throw failure(download.what, response);
            }
            endReached = true;
            inFlight.clear();
            continue;
        }
        SftpReader reader(response.payload);
        const QByteArrayView data = reader.stringView();
        local.write(data);
        received += data.size();
        reporter.progress(received);
        if (data.size() < qsizetype(read.length) && !data.isEmpty()) {
            inFlight.push_front(requestRead(read.offset + quint64(data.size()),
                                            read.length - std::uint32_t(data.size())));
        }
    }
}

}  // namespace

WorkerJob downloadJob(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, QByteArray remotePath,
                      QString localPath, std::shared_ptr<TransferControl> control,
                      TransferReporter reporter, ReplySender<qint64> started) {
    Download download{remotePath, QStringLiteral("Cannot download ") + quoted(remotePath), {}, 0};
    try {
        WorkerJob opening = openDownload(worker, sftp, download);
        co_await opening;
        LocalPartFile local(localPath, download.what);
        started.resolve(qint64(download.size));
        WorkerJob reading = readDownloadData(worker, sftp, download, local, control, reporter);
        co_await reading;
        closeRemote(*sftp, std::exchange(download.handle, {}));
        if (control->aborted) {
            reporter.end(SshError(Kind::Sftp, QStringLiteral("The download was cancelled")));
            co_return;
        }
        local.commit();
        reporter.end(std::nullopt);
    } catch (const SshError& error) {
        endFailed(*sftp, download.handle, started, reporter, error);
    }
}

namespace {

// An upload as its steps see it: the file here, where it goes, and what stands on the server
// on its way there.
struct Upload {
    Upload(SshWorker& worker, QByteArray target, const QString& localPath)
        : remotePath(std::move(target)),
          what(QStringLiteral("Cannot upload ") + localPath),
          whatTo(what + QStringLiteral(" to ") + quoted(remotePath)),
          local(localPath),
          part(worker.uploadLeftoversPath(), serverOf(worker.session())),
          aside(worker.uploadLeftoversPath(), serverOf(worker.session())) {}

    QByteArray remotePath;
    const QString what;
    const QString whatTo;
    QFile local;
    std::optional<quint32> oldPermissions;
    QByteArray handle;
    // The hidden file the data goes into, and the older copy's hidden name while the new one
    // moves in; each recorded while it stands, so that a later session can tidy it up.
    QByteArray partPath;
    QByteArray asidePath;
    UploadFileOnServer part;
    UploadFileOnServer aside;
    // The part's open, sent with the questions about the target; its close, sent behind the
    // last write.
    std::optional<Answered> partOpened;
    std::optional<Answered> closed;
    // The part's mode, asked for while the writes go.
    std::optional<Answered> modeKept;
    // How long the first question about the target took: the link's round trip.
    WorkerClock::duration roundTrip{};
};

PendingResponse openUploadPartBeside(WorkerSftp& sftp, Upload& upload) {
    upload.partPath = hiddenBeside(upload.remotePath, ".part");
    return openRemote(sftp, upload.partPath,
                      sftp::OpenWrite | sftp::OpenCreate | sftp::OpenExclusive);
}

WorkerJob undoUpload(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, Upload& upload);

// A part opened beside a name that turned out to be a link is taken away again, recorded
// while it stands.
WorkerJob dropUploadPart(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, Upload& upload) {
    const Answered opened = *std::exchange(upload.partOpened, std::nullopt);
    co_await worker.until(opened);
    const SftpResponse opening = take(opened.pending);
    if (opening.type == sftp::Handle) {
        upload.part.hold({upload.partPath, {}});
        upload.handle = SftpReader(opening.payload).string();
        WorkerJob undoing = undoUpload(worker, sftp, upload);
        co_await undoing;
    }
    upload.partPath.clear();
}

// A remote name that is a link stays one: the file it leads to is replaced. Both questions
// go together, as the stat of a link describes the file it leads to, and the part is opened
// beside the name with them: on a long link every round trip before the first write counts.
WorkerJob findUploadTarget(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, Upload& upload) {
    const Answered linked{
        sftp->request(sftp::Lstat, [&](SftpWriter& w) { w.string(upload.remotePath); }), sftp};
    const Answered described{
        sftp->request(sftp::Stat, [&](SftpWriter& w) { w.string(upload.remotePath); }), sftp};
    upload.partOpened = Answered{openUploadPartBeside(*sftp, upload), sftp};
    const WorkerClock::time_point asked = WorkerClock::now();
    co_await worker.until(linked);
    upload.roundTrip = WorkerClock::now() - asked;
    co_await worker.until(described);
    const SftpResponse link = take(linked.pending);
    const SftpResponse old = take(described.pending);
    if (link.type == sftp::Attrs && SftpReader(link.payload).attributes().isSymbolicLink()) {
        WorkerJob dropping = dropUploadPart(worker, sftp, upload);
        co_await dropping;
        const Answered resolved{
            sftp->request(sftp::Realpath, [&](SftpWriter& w) { w.string(upload.remotePath); }),
            sftp};
        co_await worker.until(resolved);
        upload.remotePath = resolvedPath(take(resolved.pending), upload.whatTo);
    }
    if (old.type == sftp::Attrs) {
        upload.oldPermissions = SftpReader(old.payload).attributes().permissions;
    }
}

// The part beside the target, created new; the older copy's mode is set after the open, as
// the server's umask applies to the mode of a create.
WorkerJob openUploadPart(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, Upload& upload) {
    if (!upload.partOpened) {
        upload.partOpened = Answered{openUploadPartBeside(*sftp, upload), sftp};
    }
    const Answered opened = *std::exchange(upload.partOpened, std::nullopt);
    co_await worker.until(opened);
    SftpResponse opening = take(opened.pending);
    if (upload.oldPermissions && statusOf(opening) == sftp::PermissionDenied) {
        // A folder that refuses new names while its file may be written (a file of the
        // user's in a folder of root's): the upload writes into the file itself, as it
        // must, and a failure then leaves it cut short.
        upload.partPath.clear();
        const Answered inPlace{openRemote(*sftp, upload.remotePath,
                                          sftp::OpenWrite | sftp::OpenCreate | sftp::OpenTruncate),
                               sftp};
        co_await worker.until(inPlace);
        opening = take(inPlace.pending);
    }
    upload.handle = handleOf(opening, upload.whatTo);
    if (upload.partPath.isEmpty()) {
        co_return;
    }
    upload.part.hold({upload.partPath, {}});
    if (upload.oldPermissions) {
        upload.modeKept = Answered{
            sftp->request(
                sftp::Fsetstat,
                [&](SftpWriter& w) {
                    w.string(upload.handle).permissionAttributes(*upload.oldPermissions & 07777);
                }),
            sftp};
    }
}

// Writes run ahead of their answers as far as the pace allows; a pause stops reading the
// local file, and what is in flight is still answered.
WorkerJob writeUploadData(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, Upload& upload,
                          std::shared_ptr<TransferControl> control,
                          const TransferReporter& reporter) {
    struct Write {
        qint64 length;
        WorkerClock::time_point sentAt;
        Answered answered;
    };
    std::deque<Write> inFlight;
    WritePace pace(kChunkSize, kTransferDepth);
    pace.roundTrip(upload.roundTrip);
    qint64 sent = 0;
    qint64 acknowledged = 0;
    bool endOfFile = false;
    const auto resumedOrAborted = [control, sftp] {
        return !control->paused || control->aborted || !sftp->isOpen();
    };
    while (true) {
        while (!endOfFile && !control->paused && !control->aborted &&
               inFlight.size() < pace.depth(uploadDepth(*sftp))) {
            const QByteArray chunk = upload.local.read(kChunkSize);
            if (chunk.isEmpty()) {
                // A read that fails must not pass for the end: the rename would put the cut
                // copy over the whole old file.
                if (upload.local.error() != QFileDevice::NoError) {
                    throw SshError(Kind::LocalFile,
                                   upload.what + QStringLiteral(": ") + upload.local.errorString());
                }
                endOfFile = true;
                // The server takes a handle's requests in order: the close goes behind the
                // last write and is answered right after it, a round trip sooner.
                upload.closed =
                    Answered{closeRemote(*sftp, std::exchange(upload.handle, {})), sftp};
                break;
            }
            inFlight.push_back(Write{
                chunk.size(), WorkerClock::now(),
                Answered{sftp->request(sftp::Write,
                                       [&](SftpWriter& w) {
                                           w.string(upload.handle).u64(quint64(sent)).string(chunk);
                                       }),
                         sftp}});
            sent += chunk.size();
        }
        if (inFlight.empty()) {
            if (endOfFile || control->aborted) {
                break;
            }
            co_await worker.until(resumedOrAborted);
            if (!sftp->isOpen()) {
                throw SshError::sftpClosed();
            }
            continue;
        }
        const Answered front = inFlight.front().answered;
        co_await worker.until(front);
        const Write write = std::move(inFlight.front());
        inFlight.pop_front();
        requireOk(take(write.answered.pending), upload.whatTo);
        pace.answered(qint64(inFlight.size() + 1) * kChunkSize, WorkerClock::now() - write.sentAt);
        acknowledged += write.length;
        reporter.progress(acknowledged);
    }
    if (control->aborted) {
        throw SshError(Kind::Sftp, QStringLiteral("The upload was cancelled"));
    }
}

// The server has written every byte once the close is answered; then the part takes the
// target's name.
WorkerJob putUploadInPlace(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, Upload& upload) {
    if (upload.modeKept) {
        co_await worker.until(*upload.modeKept);
        requireOk(take(upload.modeKept->pending), upload.whatTo);
    }
    const Answered closed = *upload.closed;
    co_await worker.until(closed);
    requireOk(take(closed.pending), upload.whatTo);
    if (upload.partPath.isEmpty()) {
        co_return;
    }
    if (sftp->offers(sftp::kPosixRename)) {
        const Answered renamed{
            sftp->request(
                sftp::Extended,
                [&](SftpWriter& w) {
                    w.string(sftp::kPosixRename).string(upload.partPath).string(upload.remotePath);
                }),
            sftp};
        co_await worker.until(renamed);
        requireOk(take(renamed.pending), upload.whatTo);
    } else {
        // The version 3 rename refuses an existing target. The older copy waits under a
        // hidden name until the new one is in place, so that at every step one whole copy
        // stands under the name or is recorded to go back there.
        upload.asidePath = hiddenBeside(upload.remotePath, ".old");
        upload.aside.hold({upload.asidePath, upload.remotePath});
        const Answered movedAside{renameRemote(*sftp, upload.remotePath, upload.asidePath), sftp};
        co_await worker.until(movedAside);
        const SftpResponse moving = take(movedAside.pending);
        if (statusOf(moving) != sftp::Ok) {
            upload.asidePath.clear();
            upload.aside.release();
            if (statusOf(moving) != sftp::NoSuchFile) {
                throw failure(upload.whatTo, moving);
            }
        }
        const Answered renamed{renameRemote(*sftp, upload.partPath, upload.remotePath), sftp};
        co_await worker.until(renamed);
        requireOk(take(renamed.pending), upload.whatTo);
    }
    upload.partPath.clear();
    upload.part.release();
    if (!upload.asidePath.isEmpty()) {
        const Answered removed{removeRemote(*sftp, upload.asidePath), sftp};
        co_await worker.until(removed);
        if (removed.pending->has_value()) {
            upload.aside.release();
        }
    }
}

// A failed or cancelled upload moves the older copy back if it was moved aside, and takes
// its part file away.
WorkerJob undoUpload(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, Upload& upload) {
    if (!upload.handle.isEmpty() && sftp->isOpen()) {
        closeRemote(*sftp, std::exchange(upload.handle, {}));
    }
    if (!upload.asidePath.isEmpty() && sftp->isOpen()) {
        const Answered movedBack{renameRemote(*sftp, upload.asidePath, upload.remotePath), sftp};
        co_await worker.until(movedBack);
        if (movedBack.pending->has_value() && statusOf(**movedBack.pending) == sftp::Ok) {
            upload.aside.release();
        }
    }
    if (!upload.partPath.isEmpty() && sftp->isOpen()) {
        const Answered removed{removeRemote(*sftp, upload.partPath), sftp};
        co_await worker.until(removed);
        if (removed.pending->has_value()) {
            upload.part.release();
        }
    }
}

}  // namespace

WorkerJob uploadJob(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, QByteArray remotePath,
                    QString localPath, std::shared_ptr<TransferControl> control,
                    TransferReporter reporter, ReplySender<qint64> started) {
    Upload upload(worker, std::move(remotePath), localPath);
    std::optional<SshError> failed;
    try {
        if (QFileInfo(localPath).isDir()) {
            throw SshError(Kind::Sftp, upload.what + QStringLiteral(": it is a folder"));
        }
        if (!upload.local.open(QIODevice::ReadOnly)) {
            throw SshError(Kind::LocalFile,
                           upload.what + QStringLiteral(": ") + upload.local.errorString());
        }
        WorkerJob finding = findUploadTarget(worker, sftp, upload);
        co_await finding;
        WorkerJob opening = openUploadPart(worker, sftp, upload);
        co_await opening;
        started.resolve(upload.local.size());
        WorkerJob writing = writeUploadData(worker, sftp, upload, control, reporter);
        co_await writing;
        WorkerJob putting = putUploadInPlace(worker, sftp, upload);
        co_await putting;
        reporter.end(std::nullopt);
        co_return;
    } catch (const SshError& error) {
        failed = error;
    }
    WorkerJob undoing = undoUpload(worker, sftp, upload);
    co_await undoing;
    endFailed(*sftp, upload.handle, started, reporter, *failed);
}
