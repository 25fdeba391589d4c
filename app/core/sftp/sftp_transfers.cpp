// The transfer queue's uploads and downloads.

#include "core/sftp/sftp_transfers.h"

#include "common/async_task.h"
#include "common/console.h"
#include "common/error_route.h"
#include "common/ui_feedback.h"
#include "core/common/util/file_util.h"
#include "core/common/util/shell_quote.h"
#include "core/sftp/extract_tar_gz.h"
#include "core/sftp/file_listing.h"
#include "core/sftp/sftp_widget_state.h"
#include "core/term/term_state.h"
#include "platform/ssh/sftp/sftp_client.h"
#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <exception>
#include <optional>
#include <stdexcept>

namespace {

const QString kUploadFailed = QStringLiteral("文件上传失败");
const QString kDownloadFailed = QStringLiteral("文件下载失败");
const QString kPartlyPacked = QStringLiteral("部分文件未下载");

// GNU tar's status when some files could not be read: the archive holds all the others.
constexpr int kTarSomeFilesLeftOut = 2;

bool hasUnfinished(const TermState& state) {
    for (const std::shared_ptr<FileManager>& task : state.fileTasks.get()) {
        if (!task->isFinished()) {
            return true;
        }
    }
    return false;
}

void reachDone(const TransferContext& context, FileManager& task) {
    if (task.isFinished()) {
        return;
    }
    task.status.set(FileStatus::Done);
    if (hasUnfinished(*context.termState)) {
        return;
    }
    if (const std::shared_ptr<SftpWidgetState> panel = context.panel.lock()) {
        panel->refreshFiles();
    }
    showToastFlat(QStringLiteral("传输完毕"), QStringLiteral("所有任务已传输完毕"),
                  ToastKind::Success);
}

// A task the user cancelled has left the queue; its end is nobody's concern.
bool isCancelled(const TermState& state, const std::shared_ptr<FileManager>& task) {
    return task->status() == FileStatus::Cancelled || !state.fileTasks.get().contains(task);
}

// A remote name as the last segment of a local path, whatever the server sent: a listed
// name is the server's, so a backslash in it is a character, never a separator.
QString localNameOf(const QString& remoteName) {
    const QString name = fitListedName(remoteName);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        throw std::runtime_error(("not a file name: " + remoteName).toStdString());
    }
    return name;
}

struct Failure {
    int64_t kind = TransferFailure::Other;
    QString detail;
};

int64_t failureKindOf(SshError::Kind kind) {
    switch (kind) {
        case SshError::Kind::Closed:
        case SshError::Kind::Socket:
            return TransferFailure::ConnectionLost;
        case SshError::Kind::Sftp:
        case SshError::Kind::Channel:
            return TransferFailure::ServerRefused;
        case SshError::Kind::LocalFile:
            return TransferFailure::LocalFile;
        default:
            return TransferFailure::Other;
    }
}

Failure failureOf(const std::exception& error) {
    const QString detail = QString::fromUtf8(error.what());
    const auto* ssh = dynamic_cast<const SshError*>(&error);
    return {ssh ? failureKindOf(ssh->kind()) : TransferFailure::Other, detail};
}

// The row keeps the failure's kind and its reason text; the toast tells the error's own
// text under the title.
void markFailed(FileManager& task, const QString& title, const Failure& failure) {
    if (!task.failure().isEmpty()) {
        return;
    }
    printLine(title + QStringLiteral(": ") + failure.detail);
    task.failureKind.set(failure.kind);
    task.failure.set(FileManager::failureText(failure.kind, task.name, failure.detail));
    showToastFlat(title, failure.detail, ToastKind::Warning);
}

// Progress per chunk; the end marks the task done (also an empty file, which sends no
// chunk) or failed. A transfer is done only at its end, once the whole file has replaced the
// old one under its name: the last byte acknowledged is not yet a file in place.
void followTransfer(const TransferContext& context, const std::shared_ptr<FileManager>& task,
                    SftpTransfer* transfer, const QString& failureTitle) {
    const std::weak_ptr<FileManager> weak = task;
    QObject::connect(transfer, &SftpTransfer::progress, transfer, [weak](qint64 moved) {
        const std::shared_ptr<FileManager> held = weak.lock();
        if (!held) {
            return;
        }
        held->transferred.set(moved);
        held->progress.set(FileManager::percentOf(moved, held->totalSize()));
    });
    QObject::connect(transfer, &SftpTransfer::finished, transfer,
                     [context, weak, transfer, failureTitle] {
                         const std::shared_ptr<FileManager> held = weak.lock();
                         if (!held || isCancelled(*context.termState, held)) {
                             return;
                         }
                         if (const std::optional<SshError>& error = transfer->error()) {
                             markFailed(*held, failureTitle, failureOf(*error));
                             return;
                         }
                         held->progress.set(100);
                         reachDone(context, *held);
                     });
}

// GNU tar reads escapes such as "\f" in the names given on its command line (a folder
// "a\fb" would become "a", a form feed and "b"); it leaves the names that follow
// --no-unquote as they are. Only a name with a backslash needs it, so that the tars without
// the option (BusyBox) still pack every other folder.
QString unquoteOption(const QString& folder) {
    return folder.contains(QLatin1Char('\\')) ? QStringLiteral(" --no-unquote") : QString();
}

// How many names "<folder>.<n>.tar.gz" a folder download tries beside the folder.
constexpr int kPackedNameTries = 100;

// Creates the packed file's name beside the folder on the server, so that tar writes into
// a file of ours and a file of the user's is neither overwritten nor removed.
QCoro::Task<QString> claimPackedName(std::shared_ptr<SftpClient> client, QString parent,
                                     QString folder) {
    for (int n = 0; n < kPackedNameTries; ++n) {
        const QString name =
            folder + (n == 0 ? QString() : QLatin1Char('.') + QString::number(n)) + ".tar.gz";
        const QString path = joinRemotePath(parent, name);
        try {
            co_await client->createNewFile(path);
            co_return path;
        } catch (const std::exception&) {
            // Taken names go on to the next; any other refusal is the answer.
        }
        bool taken = true;
        try {
            co_await client->stat(path);
        } catch (const std::exception&) {
            taken = false;
        }
        if (!taken) {
            co_await client->createNewFile(path);
            co_return path;
        }
    }
    throw std::runtime_error(
        ("no free name for the packed folder beside " + parent + "/" + folder).toStdString());
}

// A new file of this user's in the download folder, for the packed folder to arrive in.
QString privateLocalFile(const QString& downloadFolder, const QString& folder) {
    QTemporaryFile file(QDir(downloadFolder.isEmpty() ? QStringLiteral(".") : downloadFolder)
                            .filePath(QLatin1Char('.') + folder + ".XXXXXX.tar.gz"));
    file.setAutoRemove(false);
    if (!file.open()) {
        throw std::runtime_error(
            ("cannot create a file in the download folder: " + file.errorString()).toStdString());
    }
    return file.fileName();
}

QCoro::Task<> removeRemote(std::shared_ptr<SshClient> ssh, QString path) {
    try {
        co_await ssh->exec(QStringLiteral("rm -f -- ") + singleQuoted(path));
    } catch (const std::exception& error) {
        printLine(QStringLiteral("rm failed: ") + QString::fromUtf8(error.what()));
    }
}

// The packed folder has arrived: it leaves the server, is unpacked into the download
// folder and then leaves this disk too. `leftOut` is what tar said of the files it could not
// read, told once the rest is unpacked.
QCoro::Task<> unpackArrived(std::shared_ptr<SshClient> ssh, QString packed, QString downloadFolder,
                            QString top, QString arrived, QString leftOut) {
    co_await removeRemote(ssh, packed);
    QString failure;
    try {
        co_await extractTarGz(arrived, downloadFolder, top);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure.isEmpty()) {
        showToastFlat(kDownloadFailed, failure, ToastKind::Warning);
    } else if (!leftOut.isEmpty()) {
        showToastFlat(kPartlyPacked, QStringLiteral("服务器上有文件无法读取，已跳过:\n") + leftOut,
                      ToastKind::Warning);
    }
    QFile::remove(arrived);
}

}  // namespace

QCoro::Task<> runUpload(TransferContext context, std::shared_ptr<FileManager> task) {
    printLine(QStringLiteral("开始上传"));
    try {
        const QFileInfo local(task->localPath());
        if (!local.isFile()) {
            throw SshError(SshError::Kind::LocalFile, "不是文件: " + task->localPath());
        }
        if (task->totalSize() == -1) {
            task->totalSize.set(local.size());
        }
        const QString target = task->remotePath() + QLatin1Char('/') + local.fileName();
        const std::shared_ptr<SftpTransfer> writer =
            co_await task->client->upload(task->localPath(), target);
        if (isCancelled(*context.termState, task)) {
            writer->abort();
            co_return;
        }
        task->status.set(FileStatus::Running);
        task->sftpFileWriter = writer;
        followTransfer(context, task, writer.get(), kUploadFailed);
    } catch (const std::exception& error) {
        markFailed(*task, kUploadFailed, failureOf(error));
    }
}

QCoro::Task<bool> runDownload(TransferContext context, std::shared_ptr<FileManager> task,
                              QString downloadFolder, QString local) {
    try {
        if (local.isEmpty()) {
            const QString name = localNameOf(task->name);
            task->name = name;
            local = downloadFolder.isEmpty() ? name : QDir(downloadFolder).filePath(name);
        }
        const std::shared_ptr<SftpTransfer> transfer =
            co_await task->client->download(task->remotePath(), local);
        if (isCancelled(*context.termState, task)) {
            transfer->abort();
            co_return false;
        }
        task->totalSize.set(transfer->totalSize());
        task->status.set(FileStatus::Running);
        QObject::connect(&task->status, &ObservableSignal::changed, transfer.get(),
                         [status = &task->status, transfer = transfer.get()] {
                             if (status->get() == FileStatus::Cancelled) {
                                 transfer->abort();
                             }
                         });
        followTransfer(context, task, transfer.get(), kDownloadFailed);
        co_await transfer->waitForFinished();
        co_return true;
    } catch (const std::exception& error) {
        if (!isCancelled(*context.termState, task)) {
            markFailed(*task, kDownloadFailed, failureOf(error));
        }
    }
    co_return false;
}

QCoro::Task<> runFolderDownload(TransferContext context, std::shared_ptr<FileManager> task,
                                std::shared_ptr<SshClient> ssh, QString parent, QString folder,
                                QString downloadFolder) {
    const QString top = fitListedName(folder);
    QString packed;
    QString local;
    std::optional<Failure> failure;
    QString leftOut;
    try {
        packed = co_await claimPackedName(task->client, parent, folder);
        const QString parentFolder = parent.endsWith(QLatin1Char('/')) ? parent : parent + "/";
        const SshExecResult packing = co_await ssh->exec(
            QStringLiteral("tar -czvf ") + singleQuoted(packed) + QStringLiteral(" -C ") +
            singleQuoted(parentFolder) + unquoteOption(folder) + QStringLiteral(" -- ") +
            singleQuoted(folder));
        printLine(QString::fromUtf8(packing.output));
        const QString complaints = QString::fromUtf8(packing.errorOutput).trimmed();
        bool archived = packing.exitStatus == 0;
        if (packing.exitStatus == kTarSomeFilesLeftOut) {
            // Only an archive that was written is delivered; one that cannot be read after
            // all fails at the unpacking.
            const SftpAttributes written = co_await task->client->stat(packed);
            archived = written.size.value_or(0) > 0;
            leftOut = complaints;
        }
        if (!archived) {
            throw std::runtime_error(("tar: " + complaints).toStdString());
        }
        if (!isCancelled(*context.termState, task)) {
            task->localPath.set(folder + ".tar.gz");
            task->name = folder + ".tar.gz";
            task->remotePath.set(packed);
            task->status.set(FileStatus::Running);
            local = privateLocalFile(downloadFolder, top);
        }
    } catch (const std::exception& error) {
        failure = failureOf(error);
    }
    if (local.isEmpty()) {
        if (failure) {
            markFailed(*task, kDownloadFailed, *failure);
        }
        if (!packed.isEmpty()) {
            co_await removeRemote(ssh, packed);
        }
        co_return;
    }
    const bool arrived = co_await runDownload(context, task, downloadFolder, local);
    if (arrived) {
        co_await unpackArrived(ssh, packed, downloadFolder, top, local, leftOut);
        co_return;
    }
    // A download that broke leaves neither its packed file nor its part behind.
    co_await removeRemote(ssh, packed);
    QFile::remove(local);
}
