/*
 * Creates folders, tightens folders with their files, and opens log-style files so that group and
 * others get no access. Both folder functions end in closeFolderToOthers, which works on a path;
 * files are opened first and closeFileToOthers works on the descriptor. Tightening is best effort
 * and ignores a failed chmod, while a folder that cannot be made raises.
 */
#include "common/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kOwnerBits = 0700;
constexpr mode_t kPrivateFileBits = 0600;
// Tested before any chmod: 0755 & 0077 leaves 0055, so that mode is tightened, while 0700 leaves 0
// and is not touched.
constexpr mode_t kOpenToOthers = 0077;

// chmod and fchmod refuse what another owner holds; that stays as it is and still opens.
void closeFolderToOthers(const QByteArray& native) {
    struct stat status {};
    if (::stat(native.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
        (status.st_mode & kOpenToOthers) != 0) {
        (void)::chmod(native.constData(), status.st_mode & kOwnerBits);
    }
}

// Going through the descriptor, the file tested is the file changed, even if its name is replaced
// meanwhile. The mask keeps the owner's bits: 0644 becomes 0600.
void closeFileToOthers(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        (status.st_mode & kOpenToOthers) != 0) {
        (void)::fchmod(fd, status.st_mode & kOwnerBits);
    }
}

}  // namespace

void makePrivateFolder(const QString& path) {
    const QFileInfo folder(path);
    const QString parent = folder.absolutePath();
    if (!QDir().mkpath(parent)) {
        throw std::runtime_error(("cannot create the folder " + parent).toStdString());
    }
    const QByteArray native = QFile::encodeName(folder.absoluteFilePath());
    if (::mkdir(native.constData(), kOwnerBits) != 0 && errno != EEXIST) {
        throw std::runtime_error(("cannot create the folder " + path + ": ").toStdString() +
                                 std::strerror(errno));
    }
    // EEXIST also comes from a plain file or a dangling link of that name; isDir follows links, so
    // a link to a folder passes.
    if (!QFileInfo(path).isDir()) {
        throw std::runtime_error(("not a folder: " + path).toStdString());
    }
    closeFolderToOthers(native);
}

void tightenPrivateFolder(const QString& path) {
    closeFolderToOthers(QFile::encodeName(path));
    const QStringList names = QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        // O_NONBLOCK: a fifo planted here must not hold the start.
        const int fd = ::open(QFile::encodeName(QDir(path).filePath(name)).constData(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            closeFileToOthers(fd);
            ::close(fd);
        }
    }
}

int openPrivateFileForAppend(const QString& path) {
    int fd = -1;
    do {
        fd = ::open(QFile::encodeName(path).constData(),
                    O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kPrivateFileBits);
    } while (fd < 0 && errno == EINTR);
    // The mode given to open counts only for a file it creates, so an existing one is tightened
    // here.
    if (fd >= 0) {
        closeFileToOthers(fd);
    }
    return fd;
}
