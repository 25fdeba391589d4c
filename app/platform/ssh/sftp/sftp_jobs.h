#pragma once
// The worker jobs of an SFTP client: opening the session, the single requests, listing a
// directory, and the pipelined transfers.

#include "platform/ssh/sftp/sftp_client.h"
#include "platform/ssh/sftp/worker_sftp.h"
#include "platform/ssh/worker_reply.h"

#include <QPointer>

#include <memory>
#include <variant>

WorkerJob openSftpJob(SshWorker& worker, int id, QPointer<SftpClient> ui,
                      ReplySender<std::monostate> reply);

// A request answered by a status alone (make or remove a directory, remove, rename).
WorkerJob statusJob(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, sftp::PacketType type,
                    QList<QByteArray> paths, QString what, ReplySender<std::monostate> reply);
WorkerJob statJob(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, QByteArray path,
                  ReplySender<SftpAttributes> reply);
WorkerJob realPathJob(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, QByteArray path,
                      ReplySender<QString> reply);
// Creates an empty file that must not exist yet, and closes it.
WorkerJob createNewFileJob(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, QByteArray path,
                           ReplySender<std::monostate> reply);
WorkerJob listJob(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, QByteArray path,
                  ReplySender<QList<SftpEntry>> reply);

// `started` answers the total size once both files are open.
WorkerJob downloadJob(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, QByteArray remotePath,
                      QString localPath, std::shared_ptr<TransferControl> control,
                      TransferReporter reporter, ReplySender<qint64> started);
WorkerJob uploadJob(SshWorker& worker, std::shared_ptr<WorkerSftp> sftp, QByteArray remotePath,
                    QString localPath, std::shared_ptr<TransferControl> control,
                    TransferReporter reporter, ReplySender<qint64> started);
