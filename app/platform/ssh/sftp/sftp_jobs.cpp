#include "platform/ssh/sftp/sftp_jobs.h"

#include "platform/ssh/ssh_error.h"

#include <QFile>
#include <QFileInfo>

#include <deque>

namespace {

using Kind = SshError::Kind;

// Requests of a transfer kept in flight, each of this many bytes.
constexpr int kTransferDepth = 16;
constexpr std::uint32_t kChunkSize = 64 * 1024;

// A condition for `until`: the response is in, or the session has ended.
struct Answered {
    PendingResponse pending;
    std::shared_ptr<WorkerSftp> sftp;
    bool operator()() const { return pending->has_value() || !sftp->isOpen(); }
};

SftpResponse take(const PendingResponse& pending) {
    if (!pending->has_value()) {
        throw SshError(Kind::Closed, QStringLiteral("The SFTP session was closed"));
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
    reporter.end(error.message());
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
    auto sftp = std::make_shared<WorkerSftp>(std::move(channel), ui);
    worker.addService(id, sftp);
    const auto versioned = [sftp] { return sftp->version().has_value() || !sftp->isOpen(); };
    co_await worker.until(versioned);
    if (!sftp->version()) {
        reply.reject(SshError(Kind::Channel, QStringLiteral("The server's SFTP did not answer")));
        co_return;
    }
    reply.resolve({});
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
        const SftpResponse response = take(answered.pending);
        if (statusOf(response) != sftp::Ok) {
            throw failure(what + ' ' + quoted(paths.front()), response);
        }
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
        const SftpResponse response = take(closed.pending);
        if (statusOf(response) != sftp::Ok) {
            throw failure(what, response);
        }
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
        const SftpResponse response = take(answered.pending);
        SftpReader reader(response.payload);
        if (response.type != sftp::Name || reader.u32() == 0) {
            throw failure(QStringLiteral("Cannot resolve ") + quoted(path), response);
        }
        reply.resolve(QString::fromUtf8(reader.string()));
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

WorkerJob downloadJob(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, QByteArray remotePath,
                      QString localPath, std::shared_ptr<TransferControl> control,
                      TransferReporter reporter, ReplySender<qint64> started) {
    QByteArray handle;
    try {
        const QString what = QStringLiteral("Cannot download ") + quoted(remotePath);
        const Answered opened{openRemote(*sftp, remotePath, sftp::OpenRead), sftp};
        co_await worker.until(opened);
        handle = handleOf(take(opened.pending), what);
        const Answered described{
            sftp->request(sftp::Fstat, [&](SftpWriter& w) { w.string(handle); }), sftp};
        co_await worker.until(described);
        const SftpResponse attributes = take(described.pending);
        if (attributes.type != sftp::Attrs) {
            throw failure(what, attributes);
        }
        const std::optional<quint64> size = SftpReader(attributes.payload).attributes().size;
        if (!size) {
            throw SshError(Kind::Sftp, what + QStringLiteral(": the server sent no file size"));
        }
        QFile local(localPath);
        if (!local.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            throw SshError(Kind::Sftp, what + QStringLiteral(": cannot write ") + localPath +
                                           QStringLiteral(": ") + local.errorString());
        }
        started.resolve(qint64(*size));

        struct Read {
            quint64 offset;
            std::uint32_t length;
            Answered answered;
        };
        auto requestRead = [&](quint64 offset, std::uint32_t length) {
            return Read{offset, length,
                        Answered{sftp->request(sftp::Read,
                                               [&](SftpWriter& w) {
                                                   w.string(handle).u64(offset).u32(length);
                                               }),
                                 sftp}};
        };
        // Reads run ahead up to the depth; they are taken in order, so the local file is
        // written front to back. A short read asks again for the rest of its range.
        std::deque<Read> inFlight;
        quint64 next = 0;
        qint64 received = 0;
        bool endReached = false;
        while (true) {
            while (!endReached && !control->aborted && inFlight.size() < kTransferDepth) {
                inFlight.push_back(requestRead(next, kChunkSize));
                next += kChunkSize;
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
                    throw failure(what, response);
                }
                endReached = true;
                inFlight.clear();
                continue;
            }
            const QByteArray data = SftpReader(response.payload).string();
            if (local.write(data) != data.size()) {
                throw SshError(Kind::Sftp, what + QStringLiteral(": cannot write ") + localPath +
                                               QStringLiteral(": ") + local.errorString());
            }
            received += data.size();
            reporter.progress(received);
            if (data.size() < qsizetype(read.length) && !data.isEmpty()) {
                inFlight.push_front(requestRead(read.offset + quint64(data.size()),
                                                read.length - std::uint32_t(data.size())));
            }
        }
        local.close();
        closeRemote(*sftp, handle);
        reporter.end(control->aborted
                         ? std::optional<QString>(QStringLiteral("The download was cancelled"))
                         : std::nullopt);
    } catch (const SshError& error) {
        endFailed(*sftp, handle, started, reporter, error);
    }
}

WorkerJob uploadJob(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, QByteArray remotePath,
                    QString localPath, std::shared_ptr<TransferControl> control,
                    TransferReporter reporter, ReplySender<qint64> started) {
    QByteArray handle;
    try {
        const QString what = QStringLiteral("Cannot upload ") + localPath;
        QFile local(localPath);
        if (QFileInfo(localPath).isDir()) {
            throw SshError(Kind::Sftp, what + QStringLiteral(": it is a folder"));
        }
        if (!local.open(QIODevice::ReadOnly)) {
            throw SshError(Kind::Sftp, what + QStringLiteral(": ") + local.errorString());
        }
        const qint64 size = local.size();
        const Answered opened{
            openRemote(*sftp, remotePath, sftp::OpenWrite | sftp::OpenCreate | sftp::OpenTruncate),
            sftp};
        co_await worker.until(opened);
        handle = handleOf(take(opened.pending), what + QStringLiteral(" to ") + quoted(remotePath));
        started.resolve(size);

        struct Write {
            qint64 length;
            Answered answered;
        };
        std::deque<Write> inFlight;
        qint64 sent = 0;
        qint64 acknowledged = 0;
        bool endOfFile = false;
        const auto resumedOrAborted = [control, sftp] {
            return !control->paused || control->aborted || !sftp->isOpen();
        };
        while (true) {
            while (!endOfFile && !control->paused && !control->aborted &&
                   inFlight.size() < kTransferDepth) {
                const QByteArray chunk = local.read(kChunkSize);
                if (chunk.isEmpty()) {
                    endOfFile = true;
                    break;
                }
                inFlight.push_back(Write{
                    chunk.size(),
                    Answered{sftp->request(sftp::Write,
                                           [&](SftpWriter& w) {
                                               w.string(handle).u64(quint64(sent)).string(chunk);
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
                    throw SshError(Kind::Closed, QStringLiteral("The SFTP session was closed"));
                }
                continue;
            }
            const Answered front = inFlight.front().answered;
            co_await worker.until(front);
            const Write write = std::move(inFlight.front());
            inFlight.pop_front();
            const SftpResponse response = take(write.answered.pending);
            if (statusOf(response) != sftp::Ok) {
                throw failure(what + QStringLiteral(" to ") + quoted(remotePath), response);
            }
            acknowledged += write.length;
            reporter.progress(acknowledged);
        }
        closeRemote(*sftp, handle);
        reporter.end(control->aborted
                         ? std::optional<QString>(QStringLiteral("The upload was cancelled"))
                         : std::nullopt);
    } catch (const SshError& error) {
        endFailed(*sftp, handle, started, reporter, error);
    }
}
