#include "core/sftp/edit_watch_logic.h"

#include "common/async_task.h"
#include "common/console.h"
#include "common/error_route.h"
#include "common/timer_source.h"
#include "common/ui_feedback.h"
#include "core/common/instance_registry.h"
#include "core/common/util/file_util.h"
#include "core/common/util/private_temp_folder.h"
#include "core/common/util/process_util.h"
#include "core/model/sftp_models/watch_files.h"
#include "core/sftp/file_listing.h"
#include "core/term/term_logic.h"
#include "platform/ssh/sftp/sftp_client.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr auto kPassInterval = 1s;
constexpr int64_t kInternalEditor = 1;
// Hex digits of the hash that keeps a second file of the same name apart.
constexpr int kOwnerHashDigits = 12;

// The local year, month, day, hour and minute one after another, without leading zeros.
QString backupStamp(const QDateTime& now) {
    const QDate date = now.date();
    const QTime time = now.time();
    return QString::number(date.year()) + QString::number(date.month()) +
           QString::number(date.day()) + QString::number(time.hour()) +
           QString::number(time.minute());
}

// The name of a working copy: the remote name made fit for a file name, and never a path,
// whatever the server sent as a name (a backslash in it is a character, not a separator).
QString copyNameOf(const QString& name) {
    const QString copyName = fitForFileName(name);
    if (copyName.isEmpty() || copyName == "." || copyName == "..") {
        throw std::runtime_error(("not a file name: " + name).toStdString());
    }
    return copyName;
}

// Downloads into a new file beside the copy, which replaces the copy once it is whole.
QCoro::Task<> fetchInto(std::shared_ptr<SftpClient> client, QString remotePath, QString copy) {
    const QFileInfo target(copy);
    const QString part = target.dir().filePath(
        QStringLiteral(".%1.%2.part")
            .arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    try {
        const std::shared_ptr<SftpTransfer> transfer = co_await client->download(remotePath, part);
        co_await transfer->waitForFinished();
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    // rename replaces whatever has the copy's name, a link included, and never writes
    // through it.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(copy).constData()) !=
        0) {
        const QString error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(part);
        throw std::runtime_error(("cannot replace " + copy + ": " + error).toStdString());
    }
}

// A working copy opened for reading without following a link at its name; raises for a
// link or anything but a regular file.
class WorkingCopyFile {
public:
    explicit WorkingCopyFile(const QString& path)
        : _fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)) {
        if (_fd < 0) {
            if (errno == ENOENT) {
                return;
            }
            throw std::runtime_error(errno == ELOOP ? "the working copy is not a regular file"
                                                    : "cannot open the working copy: " +
                                                          std::string(std::strerror(errno)));
        }
        struct stat info {};
        if (::fstat(_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(_fd);
            throw std::runtime_error("the working copy is not a regular file");
        }
        _modified = QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 +
                                                   info.st_mtim.tv_nsec / 1'000'000);
    }
    ~WorkingCopyFile() {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    WorkingCopyFile(const WorkingCopyFile&) = delete;
    WorkingCopyFile& operator=(const WorkingCopyFile&) = delete;

    bool missing() const { return _fd < 0; }
    QDateTime lastModified() const { return _modified; }
    // The open file itself by a name: opening it opens this file, not what the copy's name
    // leads to now.
    QString openedPath() const { return QStringLiteral("/proc/self/fd/%1").arg(_fd); }

private:
    int _fd = -1;
    QDateTime _modified;
};

}  // namespace

EditWatchLogic::EditWatchLogic()
    : EditWatchLogic(InstanceRegistry::findOrPut<TermLogic>()->state) {}

EditWatchLogic::EditWatchLogic(std::shared_ptr<TermState> termState)
    : state(std::move(termState)) {}

EditWatchLogic::~EditWatchLogic() = default;

QString EditWatchLogic::editFolderName() {
    return perUserFolderName(QStringLiteral("Korvane_edit"));
}

QCoro::Task<> EditWatchLogic::_editFile(QString name, int64_t mode) {
    const auto self = shared_from_this();
    const std::shared_ptr<TermModel> tab = state->leftTabs.value(state->leftCurrentKey());
    if (!tab) {
        throw std::runtime_error("no terminal tab is shown");
    }
    // One remote file has one path whatever the path field's spelling, so that it gets one
    // working copy and one watch entry.
    const QString remotePath = joinRemotePath(tab->pathController(), name);
    const QString copyName = copyNameOf(name);
    printLine(QDir::tempPath());
    printLine(QDir(QDir::tempPath()).filePath(editFolderName()));
    QString copy;
    try {
        copy = workingCopyFor(_editFolder(), tab->host->id, remotePath, copyName);
    } catch (const PrivateFolderError& error) {
        showToastFlat(QStringLiteral("提示"), QString::fromUtf8(error.what()), ToastKind::Warning);
        co_return;
    }
    const std::shared_ptr<SftpClient> client = tab->sftpClient;
    if (!client) {
        throw std::runtime_error("the shown tab has no SFTP client");
    }
    const SftpAttributes attributes = co_await client->stat(remotePath);
    if (attributes.size && *attributes.size > quint64(kMaxEditBytes)) {
        showToastFlat(QStringLiteral("提示"), QStringLiteral("文件内容大于10M，请下载后打开"),
                      ToastKind::Warning);
        co_return;
    }
    co_await fetchInto(client, remotePath, copy);

    runDetached(
        copyFile(copy, copy + QStringLiteral(".bak") + backupStamp(QDateTime::currentDateTime())));
    if (mode == kInternalEditor) {
        UiFeedback::current().showTermEditor(copy);
    } else {
        runDetached(openWithDefaultProgram(copy));
    }
    for (const std::shared_ptr<WatchFiles>& entry : state->watchFiles.get()) {
        if (entry->localPath == copy) {
            // The copy now comes from this tab, whose client is open even when the tab
            // that first fetched it has been closed.
            entry->client = client;
            co_return;
        }
    }
    state->watchFiles.append(std::make_shared<WatchFiles>(
        WatchFiles{remotePath, copy, mode, QFileInfo(copy).lastModified(), client}));
}

QString EditWatchLogic::workingCopyFor(const QString& editFolder, const QString& hostId,
                                       const QString& remotePath, const QString& copyName) {
    const QString owner = hostId + QLatin1Char('\n') + remotePath;
    const QString first = QDir(editFolder).filePath(copyName);
    const auto claimed = _copyOwners.constFind(first);
    if (claimed == _copyOwners.constEnd() || *claimed == owner) {
        _copyOwners.insert(first, owner);
        return first;
    }
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(owner.toUtf8(), QCryptographicHash::Sha256)
                                .toHex()
                                .left(kOwnerHashDigits));
    const QString folder = QDir(editFolder).filePath(hash);
    ensurePrivateFolder(folder);
    const QString copy = QDir(folder).filePath(copyName);
    _copyOwners.insert(copy, owner);
    return copy;
}

QString EditWatchLogic::_editFolder() {
    if (!_runEditFolder.isEmpty()) {
        ensurePrivateFolder(_runEditFolder);
        return _runEditFolder;
    }
    try {
        return privateTempFolder(editFolderName());
    } catch (const PrivateFolderError& refused) {
        // The name is predictable and the temporary folder everyone's: another user may have
        // taken it first, which must not stop the edit.
        _runEditFolder = freshPrivateTempFolder(editFolderName());
        reportAsyncError(QStringLiteral("%1; the working copies of this run are kept in %2")
                             .arg(QString::fromUtf8(refused.what()), _runEditFolder));
        return _runEditFolder;
    }
}

void EditWatchLogic::startWatching() {
    if (_timer) {
        return;
    }
    _timer = TimerSource::current().createTimer();
    runDetached(periodicWatch());
}

QCoro::Task<> EditWatchLogic::periodicWatch() {
    const auto self = shared_from_this();
    try {
        co_await watchFilesFun();
    } catch (const std::exception& error) {
        reportAsyncError(QString::fromUtf8(error.what()));
    }
    // The timer is this object's, so nothing fires once it is gone.
    _timer->start(kPassInterval, [this] { runDetached(periodicWatch()); });
}

QCoro::Task<> EditWatchLogic::watchFilesFun() {
    const auto self = shared_from_this();
    const QList<std::shared_ptr<WatchFiles>> entries = state->watchFiles.get();
    for (const std::shared_ptr<WatchFiles>& entry : entries) {
        try {
            co_await uploadIfChanged(entry);
        } catch (const std::exception& error) {
            printLine(QStringLiteral("Error monitoring file: ") + entry->localPath +
                      QStringLiteral(", Error: ") + QString::fromUtf8(error.what()));
        }
    }
}

QCoro::Task<> EditWatchLogic::uploadIfChanged(std::shared_ptr<WatchFiles> entry) {
    // Opened without following a link, so that a link planted where the copy was is never
    // read; the upload reads this open file, whatever the name holds by then.
    const WorkingCopyFile copy(entry->localPath);
    if (copy.missing()) {
        printLine(QStringLiteral("File does not exist: ") + entry->localPath);
        co_return;
    }
    const QDateTime modified = copy.lastModified();
    if (modified <= entry->lastModified) {
        co_return;
    }
    printLine(QStringLiteral("File changed: ") + entry->localPath);
    if (!entry->client) {
        throw std::runtime_error("the file has no SFTP client");
    }
    const std::shared_ptr<SftpTransfer> transfer =
        co_await entry->client->upload(copy.openedPath(), entry->remotePath);
    QObject::connect(transfer.get(), &SftpTransfer::progress, transfer.get(),
                     [](qint64 acknowledged) { printLine(QString::number(acknowledged)); });
    co_await transfer->waitForFinished();
    printLine(QStringLiteral("File uploaded to server: ") + entry->remotePath);
    entry->lastModified = modified;
}
