/*
 * Copies files, creates folders and makes names fit for a local disk. copyFile() runs the blocking
 * copy on the global thread pool and prints the outcome once it is back from the co_await. The
 * name functions share one replacement loop and differ only in the test they pass to it;
 * sanitizeWindowsFileName() first resolves a whole path and then fits its last element.
 */
#include "core/common/util/file_util.h"

#include "common/console.h"
#include "common/pool_task.h"
#include "common/visible_text.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <filesystem>
#include <stdexcept>

namespace {

enum class CopyOutcome { Copied, SourceMissing, Failed };

struct CopyResult {
    CopyOutcome outcome = CopyOutcome::Failed;
    QString error;
};

// Runs on a worker thread, so it reports through its result and leaves the printing to copyFile().
// The error_code overloads keep file system failures from being thrown.
CopyResult copyBlocking(const QString& source, const QString& target) {
    const std::filesystem::path from = source.toStdString();
    std::error_code error;
    // A folder, or a source whose status cannot be read, also counts as missing here.
    if (!std::filesystem::is_regular_file(from, error)) {
        return {CopyOutcome::SourceMissing, {}};
    }
    std::filesystem::copy_file(from, target.toStdString(),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        return {CopyOutcome::Failed, QString::fromStdString(error.message())};
    }
    return {CopyOutcome::Copied, {}};
}

bool isSeparator(QChar c) {
    return c == '/' || c == '\\';
}

// The characters Windows forbids in a file name, and the other controls and bidirectional
// marks: a copy named with U+202E would show another extension than the one it opens with.
bool isForbiddenInFileName(QChar c) {
    return isControlCharacter(c.unicode()) || isBidiMark(c.unicode()) ||
           QStringView(u"<>:\"/\\|?*").contains(c);
}

// Only "/" separates on this system: a backslash in a name a server listed is part of it.
bool isForbiddenInListedName(QChar c) {
    return c != QLatin1Char('\\') && isForbiddenInFileName(c);
}

// A plain loop rather than a shared pattern: extraction calls it on a worker thread.
QString withRunsReplaced(const QString& name, bool (*forbidden)(QChar)) {
    QString fit;
    fit.reserve(name.size());
    bool inRun = false;
    for (const QChar c : name) {
        if (!forbidden(c)) {
            fit.append(c);
            inRun = false;
        } else if (!inRun) {
            fit.append(QLatin1Char('_'));
            inRun = true;
        }
    }
    return fit;
}

}  // namespace

QCoro::Task<> copyFile(QString source, QString target) {
    // The lambda copies both paths, so the worker shares no strings with this coroutine.
    QCoro::Task<CopyResult> copying = runInPool(
        *QThreadPool::globalInstance(), [source, target] { return copyBlocking(source, target); });
    const CopyResult result = co_await std::move(copying);
    switch (result.outcome) {
        case CopyOutcome::Copied:
            printLine(QStringLiteral("文件已成功复制到: ") + target);
            break;
        case CopyOutcome::SourceMissing:
            printLine(QStringLiteral("源文件不存在: ") + source);
            break;
        case CopyOutcome::Failed:
            printLine(QStringLiteral("复制文件时发生错误: ") + result.error);
            break;
    }
}

QCoro::Task<> ensureDirectoryExists(QString path) {
    if (QFileInfo(path).isDir()) {
        printLine(QStringLiteral("Directory already exists: ") + path);
        co_return;
    }
    // The exception is kept in the task and reaches the caller when it awaits it.
    if (!QDir().mkpath(path)) {
        throw std::runtime_error(("cannot create the folder " + path).toStdString());
    }
    printLine(QStringLiteral("Directory created at: ") + path);
}

QString fitForFileName(QString name) {
    return withRunsReplaced(name, isForbiddenInFileName);
}

QString fitListedName(QString name) {
    return withRunsReplaced(name, isForbiddenInListedName);
}

QString sanitizeWindowsFileName(const QString& path) {
    const bool absolute = !path.isEmpty() && isSeparator(path.front());
    QStringList elements;
    for (const QString& element :
         path.split(QRegularExpression(QStringLiteral("[/\\\\]+")), Qt::SkipEmptyParts)) {
        if (element == ".") {
            continue;
        }
        // ".." removes the element before it. With nothing to remove, an absolute path drops it
        // and a relative one keeps it: "/../a" gives "/a", while "a/../../b" gives "../b".
        if (element == ".." && !elements.isEmpty() && elements.back() != "..") {
            elements.removeLast();
        } else if (element != ".." || !absolute) {
            elements.append(element);
        }
    }
    const QString root = absolute ? QStringLiteral("/") : QString();
    // An empty path, or one that cancels itself out such as "a/..", becomes "."; an absolute one
    // becomes "/".
    if (elements.isEmpty()) {
        return absolute ? root : QStringLiteral(".");
    }
    QString last = elements.takeLast();
    // "/a/b/../c?.txt" ends as "/a/c_.txt", while "a/b?/" keeps its element and gives "a/b?".
    if (!isSeparator(path.back())) {
        last = fitForFileName(last);
    }
    if (elements.isEmpty()) {
        return root + last;
    }
    return root + elements.join('/') + '/' + last;
}
