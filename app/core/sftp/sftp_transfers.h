#pragma once
// The transfer queue's uploads and downloads. A transfer outlives the panel that started
// it: it holds its task, the queue and the SFTP client it started with, and reaches the
// panel only for the refresh after the last transfer is done. Each run reports its progress
// and its end through the task; a failure is told (console line and toast) and marks the
// task failed, never raises.

#include <QCoroTask>
#include <QString>

#include <memory>

class FileManager;
class SftpWidgetState;
class SshClient;
class TermState;

struct TransferContext {
    std::shared_ptr<TermState> termState;
    std::weak_ptr<SftpWidgetState> panel;
};

// Starts the upload of the task's local file into its remote folder; completes once its
// bytes flow (or it failed to start).
QCoro::Task<> runUpload(TransferContext context, std::shared_ptr<FileManager> task);
// The download of a file into `local`, or when that is empty into the download folder
// under the task's name made fit for a file name. True once the whole file has arrived.
QCoro::Task<bool> runDownload(TransferContext context, std::shared_ptr<FileManager> task,
                              QString downloadFolder, QString local);
// A folder packed on the server with tar, downloaded and unpacked into the download folder;
// the packed file leaves both sides afterwards. Files the server's user cannot read are left
// out of the archive and named in a warning once the rest is unpacked.
QCoro::Task<> runFolderDownload(TransferContext context, std::shared_ptr<FileManager> task,
                                std::shared_ptr<SshClient> ssh, QString parent, QString folder,
                                QString downloadFolder);
