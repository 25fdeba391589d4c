/*
 * Starts other programs and hands files, folders and web addresses to the desktop. Files and
 * addresses go to a detached xdg-open, whose own result is not seen here. startExternalApp()
 * instead keeps a QProcess to relay the program's output, and showInFileManager() asks over D-Bus
 * first and falls back to the opener.
 */
#include "core/common/util/process_util.h"

#include "common/console.h"

#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace {

const QString kOpener = QStringLiteral("xdg-open");

bool startOpener(const QString& argument) {
    // True means only that the opener was started, not that it could open the argument.
    return QProcess::startDetached(kOpener, {argument});
}

bool isWebAddress(const QUrl& url) {
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") &&
           !url.host().isEmpty();
}

std::runtime_error cannotOpenUrl(const QString& text) {
    return std::runtime_error((QStringLiteral("无法打开 URL: ") + text).toStdString());
}

}  // namespace

QCoro::Task<> openWithDefaultProgram(QString path) {
    if (!startOpener(QFileInfo(path).absoluteFilePath())) {
        throw std::runtime_error(("cannot start " + kOpener + " for " + path).toStdString());
    }
    co_return;
}

QCoro::Task<> startExternalApp(QString path) {
    // The program may outlive this task; the process object goes when the program ends.
    auto* process = new QProcess;
    // The decoder keeps its state between reads, so a UTF-8 character split over two chunks is
    // joined. The handler shares ownership of it because it outlives this coroutine.
    auto decoder = std::make_shared<QStringDecoder>(QStringDecoder::Utf8);
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process, decoder] {
        QString text = (*decoder)(process->readAllStandardOutput());
        if (text.isEmpty()) {
            return;
        }
        // One console line per line of output: printLine writes a line feed out.
        if (text.endsWith(QLatin1Char('\n'))) {
            // Without this, "a\nb\n" would split into "a", "b" and an empty third line.
            text.chop(1);
        }
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            printLine(line);
        }
    });
    // Connected before start(), so that the end of even a very short run is noticed.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->setProgram(path);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    // A program that cannot run leaves Starting for NotRunning rather than Running.
    while (process->state() == QProcess::Starting) {
        co_await qCoro(process, &QProcess::stateChanged);
    }
    if (process->state() != QProcess::Running) {
        printLine(QStringLiteral("Error: ") + process->errorString());
        // QProcess does not emit finished for a program that never started, so the object is
        // released here.
        process->deleteLater();
        co_return;
    }
    printLine(QStringLiteral("External app started"));
}

QCoro::Task<> openUrl(QString url) {
    const QUrl parsed(url);
    // The opener gets the parsed address in encoded form, not the caller's text; the error message
    // shows the text as given.
    if (!isWebAddress(parsed) || !startOpener(parsed.toString(QUrl::FullyEncoded))) {
        throw cannotOpenUrl(url);
    }
    co_return;
}

void showInFileManager(const QString& path) {
    const QFileInfo item(path);
    const QString folder = item.absolutePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Without a session bus there is nobody to ask, so the folder is opened directly.
        startOpener(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(item.absoluteFilePath()).toString()} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The reply comes after this function has returned, hence the copied folder and a watcher that
    // deletes itself on success and failure alike.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, folder] {
        if (watcher->isError()) {
            startOpener(folder);
        }
        watcher->deleteLater();
    });
}
