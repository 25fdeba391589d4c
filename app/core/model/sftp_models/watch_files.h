#pragma once
// One remote file edited through a local working copy: the watch loop uploads the copy
// through `client` to `remotePath` whenever the copy's modification time passes
// `lastModified`. The watch list (TermState::watchFiles) holds one entry per working copy
// for the life of the process.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>

class SftpClient;

struct WatchFiles {
    // The remote file's full path.
    QString remotePath;
    // The working copy.
    QString localPath;
    // 1 opens the copy in the internal editor, any other value in the desktop's program.
    int64_t mode = 0;
    // The copy's modification time when it was fetched or last uploaded.
    QDateTime lastModified;
    // The SFTP client of the tab the file was fetched through.
    std::shared_ptr<SftpClient> client;
};
