#pragma once
// An SFTP version 3 client on an SSH connection, used from the UI thread. Each operation is
// a coroutine; failures are SshError exceptions (kind Sftp) carrying the server's status
// text. Operations and transfers run side by side on the connection and never hold up its
// shells. The client ends when closed or when its connection ends; operations then fail
// with kind Closed. Paths are sent as UTF-8.

#include "platform/ssh/sftp/sftp_transfer.h"
#include "platform/ssh/sftp/sftp_wire.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class SshWorker;
class WorkerMailbox;
class WorkerSftp;
class WorkerJob;
struct TransferControl;
template <class T>
class ReplySender;

struct SftpEntry {
    QString name;
    QString longName;  // the server's "ls -l" line
    SftpAttributes attributes;
};

class SftpClient : public QObject {
    Q_OBJECT
public:
    ~SftpClient() override;

    // Every entry of the directory, "." and ".." included when the server sends them.
    QCoro::Task<QList<SftpEntry>> listDirectory(QString path);
    // Follows symbolic links.
    QCoro::Task<SftpAttributes> stat(QString path);
    QCoro::Task<QString> realPath(QString path);
    QCoro::Task<> makeDirectory(QString path);
    // An empty file; fails when anything of that name exists (a link included).
    QCoro::Task<> createNewFile(QString path);
    QCoro::Task<> rename(QString from, QString to);
    QCoro::Task<> removeFile(QString path);
    QCoro::Task<> removeDirectory(QString path);

    // Both complete once the remote and the local file are open and the size is known
    // (a remote file whose attributes carry no size cannot be downloaded); the transfer
    // then goes on by itself. Both write into a hidden part file beside the target and
    // rename it over the target once the last byte is in (see LocalPartFile for a
    // download; an upload keeps the old remote file's permissions and renames with
    // posix-rename@openssh.com where the server offers it, else removes the old file first),
    // so that a transfer that fails or is aborted leaves the old file as it was.
    QCoro::Task<std::shared_ptr<SftpTransfer>> download(QString remotePath, QString localPath);
    QCoro::Task<std::shared_ptr<SftpTransfer>> upload(QString localPath, QString remotePath);

    void close();
    bool isOpen() const { return _open; }

signals:
    void closed();

private:
    friend class SshClient;
    friend class WorkerSftp;

    using TransferJob = WorkerJob (*)(SshWorker&, std::shared_ptr<WorkerSftp>, QByteArray, QString,
                                      std::shared_ptr<TransferControl>, TransferReporter,
                                      ReplySender<qint64>);

    SftpClient(std::shared_ptr<WorkerMailbox> mailbox, int id);
    QCoro::Task<std::shared_ptr<SftpTransfer>> startTransfer(QString remotePath, QString localPath,
                                                             TransferJob job);
    void deliverClosed();

    std::shared_ptr<WorkerMailbox> _mailbox;
    int _id = 0;
    bool _open = true;
    // The transfers started, so that a closed session ends those still running.
    QList<QPointer<SftpTransfer>> _transfers;
};
