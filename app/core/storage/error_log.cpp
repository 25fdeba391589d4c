#include "core/storage/error_log.h"

#include "core/model/date_time_text.h"
#include "core/storage/data_folder.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

void print(const QString& line) {
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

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
    print(QStringLiteral("日志已写入: ") + file.fileName());
}

}  // namespace

QString errorLogPath() {
    return QDir(logFolder()).filePath(QStringLiteral("error_logs.log"));
}

QCoro::Task<> logErrorToFile(QString text) {
    print(QStringLiteral("进入"));
    try {
        appendEntry(text);
    } catch (const std::exception& error) {
        print(QStringLiteral("写入日志时出错: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        print(QStringLiteral("写入日志时出错: unknown failure"));
    }
    co_return;
}
