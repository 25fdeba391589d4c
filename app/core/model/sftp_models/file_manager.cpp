#include "core/model/sftp_models/file_manager.h"

#include "platform/ssh/sftp/sftp_client.h"

#include <algorithm>
#include <cmath>

FileManager::FileManager(QString local, QString remote, std::shared_ptr<SftpClient> sftpClient,
                         int64_t direction)
    : localPath(local),
      remotePath(remote),
      type(direction),
      client(std::move(sftpClient)),
      name((direction == FileDirection::Download ? remote : local).section(QLatin1Char('/'), -1)) {}

double FileManager::percentOf(int64_t moved, int64_t total) {
    if (total <= 0) {
        return 100;
    }
    return std::round(double(moved) / double(total) * 10000) / 100;
}

QString FileManager::progressText(int64_t moved, int64_t total) {
    const auto kibibytes = [](int64_t bytes) {
        return QString::number(int64_t(std::round(double(std::max<int64_t>(bytes, 1024)) / 1024)));
    };
    return kibibytes(moved) + QStringLiteral("kb/") + kibibytes(total) + QStringLiteral("kb");
}
