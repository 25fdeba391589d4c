/*
 * Appends entries to the log with blocking calls, so the coroutine runs to its end without
 * suspending. Failures in appendEntry travel as exceptions to logErrorToFile, which prints them
 * and lets none reach its caller.
 */
#include "core/storage/error_log.h"

#include "common/console.h"
#include "common/private_files.h"
#include "core/model/fields/date_time_text.h"
#include "core/storage/data_folder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>

#include <unistd.h>

namespace {

void appendEntry(const QString& text) {
    // The folder comes first, because the log can only be opened inside a folder that exists.
    makePrivateFolder(productFolder());
    const int fd = openPrivateFileForAppend(errorLogPath());
    if (fd < 0) {
        throw std::runtime_error(("cannot open " + errorLogPath() + ": ").toStdString() +
                                 std::strerror(errno));
    }
    QFile file;
    // Once opened, QFile closes the descriptor itself; if the open fails it is still ours to
    // close.
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw std::runtime_error(file.errorString().toStdString());
    }
    const QByteArray entry =
        (toIso8601(localNow()) + u'\n' + text + QStringLiteral("\n\n")).toUtf8();
    // write may only fill QFile's buffer, so a full disk can first show at flush.
    if (file.write(entry) != entry.size() || !file.flush()) {
        throw std::runtime_error(file.errorString().toStdString());
    }
    printLine(QStringLiteral("日志已写入: ") + errorLogPath());
}

}  // namespace

QString errorLogPath() {
    return QDir(productFolder()).filePath(QStringLiteral("error_logs.log"));
}

QCoro::Task<> logErrorToFile(QString text) {
    printLine(QStringLiteral("进入"));
    try {
        appendEntry(text);
    } catch (const std::exception& error) {
        printLine(QStringLiteral("写入日志时出错: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        printLine(QStringLiteral("写入日志时出错: unknown failure"));
    }
    co_return;
}
