/*
 * Unpacks a gzip-compressed tar file entry by entry, writing only below one named top folder. Each
 * entry name is first cut into checked segments, then the folders on its way are created or
 * verified, and only then is a regular file's data streamed to disk. An unsuitable entry is
 * printed and skipped, while a system error ends the whole run and leaves earlier entries in
 * place. The coroutine runs this same synchronous loop in the global thread pool and carries a
 * failure back as text.
 */
#include "core/sftp/extract_tar_gz.h"

#include "common/console.h"
#include "common/pool_task.h"
#include "core/common/util/file_util.h"
#include "platform/archive/tar_gz_reader.h"

#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

constexpr mode_t kExtractFolderMode = 0755;
constexpr mode_t kExtractFileMode = 0644;

// Reads errno, so it has to be called before another system call can overwrite the failed call's
// code.
std::runtime_error systemError(const QString& what, const QByteArray& path) {
    return std::runtime_error((what + QStringLiteral(" ") + QString::fromLocal8Bit(path) +
                               QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)))
                                  .toStdString());
}

// The entry's segments below the output folder, each made fit for a file name; nothing
// when the name is absolute, climbs with "..", or lies outside the top folder.
std::optional<QStringList> segmentsOf(const QByteArray& name, const QString& top) {
    const QString text = QString::fromUtf8(name);
    if (text.startsWith(QLatin1Char('/'))) {
        return std::nullopt;
    }
    QStringList segments;
    for (const QString& segment : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("..")) {
            return std::nullopt;
        }
        if (segment == QLatin1String(".")) {
            continue;
        }
        // Fitting can change a segment, so the result is checked again for an empty or dot name
        // before it becomes part of a path.
        const QString fit = fitListedName(segment);
        if (fit.isEmpty() || fit == QLatin1String(".") || fit == QLatin1String("..")) {
            return std::nullopt;
        }
        segments.append(fit);
    }
    // The first segment is compared in its fitted spelling, so topFolder must be given in that
    // form. With top "docs", "./docs//a.txt" yields "docs" and "a.txt", while "other/a.txt" yields
    // nothing.
    if (segments.isEmpty() || segments.front() != top) {
        return std::nullopt;
    }
    return segments;
}

// Walks from `root` down the folders `segments` names, creating the missing ones; false
// when one of them is anything but a real folder (a link above all).
bool ensureFolders(const QByteArray& root, const QStringList& segments, qsizetype count) {
    QByteArray path = root;
    for (qsizetype i = 0; i < count; ++i) {
        path += '/' + QFile::encodeName(segments[i]);
        struct stat info {};
        // lstat describes a link itself, where stat would follow it and report the folder behind
        // it as a real one.
        if (::lstat(path.constData(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                return false;
            }
            continue;
        }
        // Only a missing name leads to mkdir; any other lstat failure raises at once with its own
        // error code.
        if (errno != ENOENT || ::mkdir(path.constData(), kExtractFolderMode) != 0) {
            throw systemError(QStringLiteral("cannot create the folder"), path);
        }
    }
    return true;
}

// Writes the reader's current entry, so it must run before the next call of next(). An existing
// regular file is truncated and keeps its permissions, since the mode given to open applies only
// to a new file.
void writeEntry(TarGzReader& reader, const QByteArray& path) {
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        printLine(QStringLiteral("skipped, not a file: ") + QString::fromLocal8Bit(path));
        return;
    }
    // O_NOFOLLOW makes open fail if a link has taken the name since the lstat above.
    const int descriptor = ::open(
        path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, kExtractFileMode);
    if (descriptor < 0) {
        throw systemError(QStringLiteral("cannot write"), path);
    }
    try {
        reader.readData([&](const char* data, std::size_t size, qint64 offset) {
            std::size_t written = 0;
            // pwrite may accept less than it was given. If 4096 of 8192 bytes are written, the
            // next round sends the remaining 4096 at offset + 4096. The reader's offset, not a
            // running file position, decides where each chunk lands.
            while (written < size) {
                const ssize_t result =
                    ::pwrite(descriptor, data + written, size - written, offset + qint64(written));
                if (result < 0) {
                    throw systemError(QStringLiteral("cannot write"), path);
                }
                written += std::size_t(result);
            }
        });
    } catch (...) {
        ::close(descriptor);
        throw;
    }
    ::close(descriptor);
}

}  // namespace

void extractTarGzNow(const QString& file, const QString& outputFolder, const QString& topFolder) {
    printLine(QStringLiteral("开始解压，文件路径:") + file + QStringLiteral(",输出路径: ") +
              outputFolder);
    const QByteArray root =
        QFile::encodeName(outputFolder.isEmpty() ? QStringLiteral(".") : outputFolder);
    TarGzReader reader(QFile::encodeName(file));
    while (const std::optional<TarGzReader::Entry> entry = reader.next()) {
        const std::optional<QStringList> segments = segmentsOf(entry->name, topFolder);
        if (!segments || entry->kind == TarGzReader::Kind::Other) {
            printLine(QStringLiteral("skipped: ") + QString::fromUtf8(entry->name));
            continue;
        }
        const bool folder = entry->kind == TarGzReader::Kind::Directory;
        // For a file the last segment is left out, because writeEntry creates it: "docs/a/b.txt"
        // needs the folders "docs" and "docs/a", a count of 2 out of 3.
        if (!ensureFolders(root, *segments, folder ? segments->size() : segments->size() - 1)) {
            printLine(QStringLiteral("skipped, through a link: ") + QString::fromUtf8(entry->name));
            continue;
        }
        if (!folder) {
            writeEntry(reader, root + '/' + QFile::encodeName(segments->join(QLatin1Char('/'))));
        }
    }
}

QCoro::Task<> extractTarGz(QString file, QString outputFolder, QString topFolder) {
    QCoro::Task<QString> unpacking =
        runInPool(*QThreadPool::globalInstance(), [file, outputFolder, topFolder] {
            // The worker returns the error text instead of throwing; an empty text means success,
            // and the coroutine raises the error again after the wait.
            try {
                extractTarGzNow(file, outputFolder, topFolder);
                return QString();
            } catch (const std::exception& error) {
                return QString::fromUtf8(error.what());
            }
        });
    const QString failure = co_await std::move(unpacking);
    if (!failure.isEmpty()) {
        throw std::runtime_error(failure.toStdString());
    }
}
