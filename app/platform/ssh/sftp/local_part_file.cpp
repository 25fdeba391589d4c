/*
 * Writes into a uniquely named file in the target's own directory, so that the final rename stays
 * within one file system and swaps the files in one step. The order is construction, any number of
 * write() calls, then one commit(). The descriptor and the part path record what is left to clean
 * up: commit() gives up the first before closing and the second only after the rename, so the
 * destructor's discard() handles just the remainder.
 */
#include "platform/ssh/sftp/local_part_file.h"

#include "platform/ssh/ssh_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// As many links as the system follows in one path before it gives up (ELOOP).
constexpr int kMaximumLinks = 40;

// The path a write through `path` reaches: links followed, whether or not the file exists.
QString followLinks(const QString& path) {
    QString reached = QFileInfo(path).absoluteFilePath();
    // Followed by hand because a link may lead to a file that does not exist yet, for which
    // canonicalFilePath() gives an empty string.
    for (int step = 0; step < kMaximumLinks && QFileInfo(reached).isSymLink(); ++step) {
        reached = QFileInfo(reached).symLinkTarget();
    }
    return reached;
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

}  // namespace

LocalPartFile::LocalPartFile(const QString& target, QString what)
    : _what(std::move(what)), _target(followLinks(target)) {
    const QFileInfo info(_target);
    _partPath = info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1Char('.') +
                                    QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                    QStringLiteral(".part"));
    do {
        _fd = ::open(native(_partPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (_fd < 0 && errno == EINTR);
    if (_fd < 0) {
        fail(QStringLiteral("cannot write"), _partPath, errno);
    }
    struct stat old {};
    // The umask trims the mode passed to open(), so the old file's bits are set explicitly,
    // setuid, setgid and sticky included. Without an old file stat() fails and the part keeps 0666
    // less the umask.
    if (::stat(native(_target).constData(), &old) == 0 && ::fchmod(_fd, old.st_mode & 07777) != 0) {
        // Saved because the calls in discard() may change errno; discard() is called here since a
        // constructor that throws gets no destructor call.
        const int error = errno;
        discard();
        fail(QStringLiteral("cannot set the permissions of"), _partPath, error);
    }
}

LocalPartFile::~LocalPartFile() {
    discard();
}

void LocalPartFile::write(QByteArrayView data) {
    const char* at = data.constData();
    qsizetype left = data.size();
    // write(2) may take fewer bytes than asked, so the loop goes on from where it stopped.
    while (left > 0) {
        const ssize_t written = ::write(_fd, at, size_t(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(QStringLiteral("cannot write"), _partPath, errno);
        }
        at += written;
        left -= written;
    }
}

void LocalPartFile::commit() {
    // close(2) is where a file system that allocates late reports a full disk.
    const int closed = ::close(std::exchange(_fd, -1));
    if (closed != 0) {
        fail(QStringLiteral("cannot write"), _partPath, errno);
    }
    if (::rename(native(_partPath).constData(), native(_target).constData()) != 0) {
        fail(QStringLiteral("cannot replace"), _target, errno);
    }
    // With the path empty, discard() leaves the renamed file alone.
    _partPath.clear();
}

void LocalPartFile::fail(const QString& action, const QString& path, int error) const {
    throw SshError(SshError::Kind::LocalFile, _what + QStringLiteral(": ") + action +
                                                  QLatin1Char(' ') + path + QStringLiteral(": ") +
                                                  QString::fromLocal8Bit(std::strerror(error)));
}

void LocalPartFile::discard() {
    if (_fd >= 0) {
        ::close(std::exchange(_fd, -1));
    }
    if (!_partPath.isEmpty()) {
        ::unlink(native(_partPath).constData());
        _partPath.clear();
    }
}
