#include "core/storage/error_log.h"

#include "common/console.h"
#include "core/model/date_time_text.h"
#include "core/storage/data_folder.h"

#include <QDir>
#include <QFile>

#include <exception>
#include <stdexcept>

namespace {

QString logFolder() {
    return QDir(documentsFolder()).filePath(kProductFolderName);
}

void appendEntry(const QString& text) {
    if (!QDir().mkpath(logFolder())) {
        throw std::runtime_error("cannot create the folder " + logFolder().toStdString());
    }
    QFile file(errorLogPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        throw std::runtime_error(file.errorString().toStdString());
    }
    const QByteArray entry =
        (toIso8601(localNow()) + u'\n' + text + QStringLiteral("\n\n")).toUtf8();
    if (file.write(entry) != entry.size() || !file.flush()) {
        throw std::runtime_error(file.errorString().toStdString());
    }
    printLine(QStringLiteral("日志已写入: ") + file.fileName());
}

}  // namespace

QString errorLogPath() {
    return QDir(logFolder()).filePath(QStringLiteral("error_logs.log"));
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
