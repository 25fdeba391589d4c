/*
 * Sets up the record of one file transfer and supplies the percentage, size and failure texts
 * shown for it.
 */
#include "core/model/sftp_models/file_manager.h"

#include "platform/ssh/sftp/sftp_client.h"

#include <algorithm>
#include <cmath>

// The paths are copied, not moved, because name is still cut from one of them: "/var/log/app.log"
// gives "app.log".
FileManager::FileManager(QString local, QString remote, std::shared_ptr<SftpClient> sftpClient,
                         int64_t direction)
    : localPath(local),
      remotePath(remote),
      type(direction),
      client(std::move(sftpClient)),
      name((direction == FileDirection::Download ? remote : local).section(QLatin1Char('/'), -1)) {}

// Rounds to two decimals: 1 of 3 bytes gives 33.33. An empty file counts as complete, which also
// avoids dividing by zero.
double FileManager::percentOf(int64_t moved, int64_t total) {
    if (total <= 0) {
        return 100;
    }
    return std::round(double(moved) / double(total) * 10000) / 100;
}

QString FileManager::progressText(int64_t moved, int64_t total) {
    // Anything below 1024 bytes shows as 1, so 0 of 2560 bytes reads "1kb/3kb".
    const auto kibibytes = [](int64_t bytes) {
        return QString::number(int64_t(std::round(double(std::max<int64_t>(bytes, 1024)) / 1024)));
    };
    return kibibytes(moved) + QStringLiteral("kb/") + kibibytes(total) + QStringLiteral("kb");
}

QString FileManager::failureText(int64_t kind, const QString& name, const QString& detail) {
    switch (kind) {
        case TransferFailure::ConnectionLost:
            return QStringLiteral("%1：与服务器的连接已断开，传输未完成").arg(name);
        case TransferFailure::ServerRefused:
            // Passing both texts in one arg call keeps a "%2" inside a file name from being
            // replaced.
            return QStringLiteral("%1：服务器拒绝了传输（%2）").arg(name, detail);
        case TransferFailure::LocalFile:
            return QStringLiteral("%1：本地文件无法读写（%2）").arg(name, detail);
        default:
            return QStringLiteral("%1：%2").arg(name, detail);
    }
}
