#pragma once
// One file moving between this machine and the server over an SFTP client, as the UI
// thread sees it. Progress is the count of bytes moved: for a download the bytes received
// and written to the local file, for an upload the bytes the server has acknowledged. The local
// file is read or written on the connection's worker thread, never on the UI thread.

#include "platform/ssh/ssh_error.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class WorkerMailbox;

class SftpTransfer : public QObject {
    Q_OBJECT
public:
    qint64 totalSize() const { return _totalSize; }
    qint64 transferred() const { return _transferred; }
    bool isFinished() const { return _finished; }
    // The failure once the transfer has failed or was aborted.
    const std::optional<SshError>& error() const { return _error; }

    // An upload stops reading the local file; what is in flight is still acknowledged.
    void pause();
    void resume();
    // Stops the transfer after the chunk in hand, closes both files and removes the part
    // file; the target stays as it was. The transfer ends with an error.
    void abort();

    // Completes when the transfer has ended; throws its SshError, of the failure's own
    // kind, when it failed or was aborted.
    QCoro::Task<> waitForFinished();

signals:
    void progress(qint64 transferred);
    // The transfer ended, done or with error() set.
    void finished();

private:
    friend class SftpClient;
    friend class TransferReporter;

    SftpTransfer(std::shared_ptr<WorkerMailbox> mailbox, int sftpId, int id);
    void control(bool paused, bool aborted);
    void deliverProgress(qint64 transferred);
    void deliverEnd(std::optional<SshError> error);

    std::shared_ptr<WorkerMailbox> _mailbox;
    int _sftpId = 0;
    int _id = 0;
    qint64 _totalSize = -1;
    qint64 _transferred = 0;
    bool _finished = false;
    bool _paused = false;
    std::optional<SshError> _error;
};

// The worker's way to tell a transfer how it goes. Progress travels as the latest count: one
// report at a time is on its way, and it waits a moment on the UI thread before it reads the
// count, so a fast transfer wakes the UI thread as often as a progress bar can show it, not
// once a chunk. The end brings the last count.
class TransferReporter {
public:
    explicit TransferReporter(SftpTransfer* transfer);
    void progress(qint64 transferred) const;
    void end(std::optional<SshError> error) const;

private:
    struct Latest {
        std::atomic<qint64> transferred{0};
        std::atomic<bool> posted{false};
    };

    QPointer<SftpTransfer> _transfer;
    std::shared_ptr<Latest> _latest = std::make_shared<Latest>();
};
