#pragma once
// One transfer of the process-wide queue (TermState::fileTasks): an upload of a local file
// into a remote folder, or a download of a remote file or a packed remote folder into the
// download folder. It keeps the SFTP client of the tab it started on, so it goes on while
// other tabs are shown.

#include "core/common/observable.h"

#include <QString>

#include <cstdint>
#include <memory>

class SftpClient;
class SftpTransfer;

// The values of FileManager::status.
namespace FileStatus {
inline constexpr int64_t Queued = -1;
inline constexpr int64_t Running = 0;
inline constexpr int64_t Paused = 1;
inline constexpr int64_t Done = 2;
inline constexpr int64_t Cancelled = 3;
inline constexpr int64_t Packing = 4;
}  // namespace FileStatus

// The values of FileManager::type.
namespace FileDirection {
inline constexpr int64_t Upload = 0;
inline constexpr int64_t Download = 1;
}  // namespace FileDirection

// The values of FileManager::failureKind: what ended a failed transfer.
namespace TransferFailure {
inline constexpr int64_t None = 0;
inline constexpr int64_t ConnectionLost = 1;  // the session ended under it
inline constexpr int64_t ServerRefused = 2;   // the server answered a request with an error
inline constexpr int64_t LocalFile = 3;       // a file of this machine could not be read or written
inline constexpr int64_t Other = 4;
}  // namespace TransferFailure

class FileManager {
public:
    // `name` starts as the last segment of the remote path (downloads) or of the local
    // path (uploads).
    FileManager(QString localPath, QString remotePath, std::shared_ptr<SftpClient> client,
                int64_t type);

    // Upload: the local file's full path. File download: the entry's name. Folder
    // download: empty while packing, then the packed file's name.
    Observable<QString> localPath;
    // Upload: the remote folder. File download: the remote file's full path. Folder
    // download: empty while packing, then the packed file's remote path.
    Observable<QString> remotePath;
    const int64_t type;
    Observable<int64_t> transferred{0};
    Observable<int64_t> status{FileStatus::Queued};
    const std::shared_ptr<SftpClient> client;
    // -1 until the size is known.
    Observable<int64_t> totalSize{-1};
    // The writer of a running upload; downloads never set it.
    std::shared_ptr<SftpTransfer> sftpFileWriter;
    // Percent with two decimals.
    Observable<double> progress{0};
    QString name;
    Observable<int64_t> isFolder{0};
    Observable<QString> folderName;
    // Why the transfer failed, shown on its row (failureText); empty while nothing
    // failed. A failed transfer stays unfinished.
    Observable<QString> failure;
    Observable<int64_t> failureKind{TransferFailure::None};

    bool isFinished() const { return status() == FileStatus::Done; }
    // The bytes moved against the whole size, in percent with two decimals; 100 for an
    // empty file.
    static double percentOf(int64_t moved, int64_t total);
    // "<moved>kb/<total>kb": each count taken as at least 1,024 bytes and rounded to whole
    // kibibytes, halves away from zero (so an unknown size, -1, shows as 1kb).
    static QString progressText(int64_t moved, int64_t total);
    // The row's reason text for a failure of `kind` of the file `name`; `detail` is the
    // error's own text.
    static QString failureText(int64_t kind, const QString& name, const QString& detail);
};
