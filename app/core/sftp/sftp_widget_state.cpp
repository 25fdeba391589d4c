/*
 * Keeps the shown tab's listing in step with its path field and turns the panel's menu actions
 * into queued transfers. Navigation and the terminal's directory changes write the path field
 * first and then go through refreshFiles(), whose guard decides whether loadFiles() runs now or
 * when the timer fires. Listings are stored in the tab, and the tab's request counter discards
 * replies that have been overtaken. Transfers are appended to the shared TermState queue before
 * they start, and hold this state only weakly. The object must be owned by a shared_ptr, since its
 * coroutines obtain themselves through weak_from_this().
 */
#include "core/sftp/sftp_widget_state.h"

#include "common/async_task.h"
#include "common/console.h"
#include "common/error_route.h"
#include "core/common/instance_registry.h"
#include "core/common/util/file_util.h"
#include "core/logic/config/config_service_logic.h"
#include "core/sftp/edit_watch_logic.h"
#include "core/sftp/file_listing.h"
#include "core/sftp/sftp_transfers.h"
#include "core/term/term_logic.h"
#include "core/term/term_state.h"
#include "platform/ssh/sftp/sftp_client.h"
#include "platform/ssh/ssh_client.h"

#include <QDir>

#include <exception>
#include <stdexcept>

SftpWidgetState::SftpWidgetState()
    : termState(InstanceRegistry::findOrPut<TermLogic>()->state),
      _configService(InstanceRegistry::findOrPut<ConfigServiceLogic>()),
      _editWatch(InstanceRegistry::findOrPut<EditWatchLogic>()),
      _heldRefresh(TimerSource::current().createTimer()) {}

SftpWidgetState::~SftpWidgetState() = default;

// Separate from the constructor because getConfig() needs weak_from_this(), which is empty until a
// shared_ptr owns the object. The settings are read detached, so downloadPath may still be empty
// when this returns.
void SftpWidgetState::initState(std::shared_ptr<TermModel> tab) {
    setTab(std::move(tab));
    runDetached(getConfig());
    _editWatch->startWatching();
}

void SftpWidgetState::setTab(std::shared_ptr<TermModel> tab) {
    if (tab == _tab) {
        return;
    }
    _tab = std::move(tab);
    // Runs after the assignment, since it connects to the directory of whatever _tab now holds.
    _follow();
    _listFirstTime();
}

void SftpWidgetState::_listFirstTime() {
    // Ends the wait for an earlier tab's session. As this method is also the slot, it makes the
    // connection fire once: a later reconnect does not list again through it.
    disconnect(_sessionUp);
    // fileListing counts the listings asked for, not the rows, so 0 means the tab was never
    // listed; an empty folder does not count as unlisted.
    if (!_tab || _tab->fileListing != 0) {
        return;
    }
    if (_tab->sftpClient) {
        runDetached(loadFiles(currentFolder()));
        return;
    }
    // A listing without a client would find nothing and still count as the first.
    _sessionUp =
        connect(_tab.get(), &TermModel::sessionStarted, this, &SftpWidgetState::_listFirstTime);
}

QString SftpWidgetState::currentFolder() const {
    return _tab ? _tab->pathController() : QStringLiteral("/");
}

// After the wait only locals are touched, never a member, because nothing here keeps this state
// alive while the server answers. Code added below the co_await must keep to that.
QCoro::Task<> SftpWidgetState::loadFiles(QString path) {
    // The tab, not this state, receives the listing: it may be shown again later.
    const std::shared_ptr<TermModel> tab = _tab;
    if (!tab) {
        co_return;
    }
    // Numbers this request. If request 3 is still waiting when request 4 starts, the reply to 3
    // finds the counter at 4 and is dropped. The number is raised even when there is no client to
    // ask, which also invalidates replies under way.
    const uint64_t request = ++tab->fileListing;
    tab->fileItems.clear();
    const std::shared_ptr<SftpClient> client = tab->sftpClient;
    // A dropped connection's tab is marked failed and says why; its client is not asked.
    if (!client || !client->isOpen()) {
        co_return;
    }
    try {
        const QList<SftpEntry> entries = co_await client->listDirectory(path);
        if (tab->fileListing != request) {
            co_return;
        }
        QList<FileItem> items;
        items.reserve(entries.size());
        for (const SftpEntry& entry : entries) {
            items.append(fileItemOf(entry));
        }
        sortFileItems(items);
        tab->fileItems.replace(std::move(items));
    } catch (const std::exception& error) {
        printLine(QStringLiteral("Failed to load files: ") + QString::fromUtf8(error.what()));
    }
}

// The first refresh runs at once, as _lastRefresh is still empty. With one at 0 ms, a call at 100
// ms starts the timer for the remaining 200 ms, and a call at 250 ms finds it active and adds
// nothing; the single listing at 300 ms reads the path field then.
void SftpWidgetState::refreshFiles() {
    const TimerSource::Clock::time_point now = _heldRefresh->now();
    if (_lastRefresh && now - *_lastRefresh <= kRefreshGuard) {
        printLine(QStringLiteral("刷新操作过于频繁，已忽略"));
        // The refresh held back is carried out once, when the guard is over, so that the
        // rows end up those of the path field.
        if (!_heldRefresh->isActive()) {
            _heldRefresh->start(*_lastRefresh + kRefreshGuard - now,
                                [this] { _carryOutRefresh(); });
        }
        return;
    }
    _carryOutRefresh();
}

void SftpWidgetState::_carryOutRefresh() {
    // A direct refresh can come after the guard has ended but before the timer has fired; without
    // the stop the folder would be listed twice.
    _heldRefresh->stop();
    _lastRefresh = _heldRefresh->now();
    if (_tab) {
        _tab->fileItems.clear();
        runDetached(loadFiles(currentFolder()));
    }
}

// The path field is set before the refresh because the listing reads it from there. When
// folderAfterEntering() gives no target, the field stays and the same folder is listed again.
void SftpWidgetState::navigateToFolder(const QString& name, int mode) {
    if (!_tab) {
        return;
    }
    if (mode == 1) {
        _tab->pathController.set(name);
    } else if (const std::optional<QString> target = folderAfterEntering(currentFolder(), name)) {
        _tab->pathController.set(*target);
    }
    refreshFiles();
}

void SftpWidgetState::_follow() {
    disconnect(_following);
    if (_tab) {
        _following = connect(&_tab->currentPath, &ObservableSignal::changed, this,
                             &SftpWidgetState::_onCurrentPath);
    }
}

void SftpWidgetState::_onCurrentPath() {
    const QString path = _tab->currentPath();
    printLine(path);
    const std::weak_ptr<SftpWidgetState> weak = weak_from_this();
    // The lambda captures nothing and takes its values as parameters: those are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the end of this
    // statement, before the setting has arrived.
    runDetached([](std::weak_ptr<SftpWidgetState> weakState,
                   std::shared_ptr<ConfigServiceLogic> configs, std::weak_ptr<TermModel> from,
                   QString value) -> QCoro::Task<> {
        const std::shared_ptr<ConfigItem> follow =
            co_await configs->loadConfig(QStringLiteral("sftp_auto_follow"));
        const std::shared_ptr<SftpWidgetState> state = weakState.lock();
        // A tab no longer shown moves the panel no more.
        if (state && state->tab() == from.lock() && follow && follow->boolValue().value_or(false)) {
            state->navigateToFolder(value, 1);
        }
    }(weak, _configService, _tab, path));
}

QCoro::Task<> SftpWidgetState::getConfig() {
    const std::weak_ptr<SftpWidgetState> weak = weak_from_this();
    const std::shared_ptr<ConfigItem> item =
        co_await _configService->loadConfig(QStringLiteral("sftp_download_path"));
    // Locked only after the wait, so that reading the setting does not keep a closed panel alive;
    // from here on it is held until the folder exists.
    const std::shared_ptr<SftpWidgetState> self = weak.lock();
    if (!self || !item) {
        co_return;
    }
    downloadPath = item->textValue().value_or(QString());
    if (!downloadPath.isEmpty()) {
        co_await ensureDirectoryExists(downloadPath);
    }
}

void SftpWidgetState::upLoadFiles(const QStringList& localPaths) {
    const std::shared_ptr<SftpClient> client = _tab ? _tab->sftpClient : nullptr;
    for (const QString& path : localPaths) {
        if (!client) {
            printLine(QStringLiteral("Failed to upload file: ") + path +
                      QStringLiteral(", error: the shown tab has no SFTP client"));
            continue;
        }
        // The target folder and client are fixed in the task here, so later navigation or a tab
        // switch does not redirect the upload.
        auto task =
            std::make_shared<FileManager>(path, currentFolder(), client, FileDirection::Upload);
        // Must precede the start: the transfer code takes a task that is not in the queue for a
        // cancelled one and aborts it.
        termState->fileTasks.append(task);
        runDetached(updateFile(task));
    }
}

QCoro::Task<> SftpWidgetState::updateFile(std::shared_ptr<FileManager> task) {
    const TransferContext context{termState, weak_from_this()};
    return runUpload(context, std::move(task));
}

void SftpWidgetState::downloadEntry(const QString& name, bool folder) {
    if (folder) {
        runDetached(downFolder(joinRemotePath(currentFolder(), name)));
        return;
    }
    const std::shared_ptr<SftpClient> client = _tab ? _tab->sftpClient : nullptr;
    if (!client) {
        reportAsyncError(QStringLiteral("the shown tab has no SFTP client"));
        return;
    }
    auto task = std::make_shared<FileManager>(name, joinRemotePath(currentFolder(), name), client,
                                              FileDirection::Download);
    termState->fileTasks.append(task);
    runDetached(downFile(task));
}

QCoro::Task<bool> SftpWidgetState::downFile(std::shared_ptr<FileManager> task) {
    const TransferContext context{termState, weak_from_this()};
    // The empty last argument makes runDownload() derive the local file name from the task's name.
    return runDownload(context, std::move(task), downloadPath, QString());
}

QCoro::Task<> SftpWidgetState::downFolder(QString path) {
    const std::shared_ptr<SftpClient> client = _tab ? _tab->sftpClient : nullptr;
    const std::shared_ptr<SshClient> ssh = _tab ? _tab->sshClient : nullptr;
    if (!client || !ssh) {
        throw std::runtime_error("the shown tab has no SSH connection");
    }
    const QStringList parentAndFolder = getParentDirAndFolderName(path);
    const QString folder = parentAndFolder.at(1);
    if (folder.isEmpty()) {
        throw std::runtime_error("the root folder cannot be downloaded");
    }
    // Name and remote path stay empty until runFolderDownload() has packed the folder; meanwhile
    // folderName identifies the task. The checks above throw before this point, so they leave no
    // row behind.
    auto task =
        std::make_shared<FileManager>(QString(), QString(), client, FileDirection::Download);
    task->status.set(FileStatus::Packing);
    task->isFolder.set(1);
    task->folderName.set(folder);
    termState->fileTasks.append(task);
    const TransferContext context{termState, weak_from_this()};
    co_await runFolderDownload(context, task, ssh, parentAndFolder.at(0), folder, downloadPath);
}

QList<std::shared_ptr<FileManager>> SftpWidgetState::getUnfinishedTasks() const {
    QList<std::shared_ptr<FileManager>> unfinished;
    for (const std::shared_ptr<FileManager>& task : termState->fileTasks.get()) {
        if (!task->isFinished()) {
            unfinished.append(task);
        }
    }
    return unfinished;
}

void SftpWidgetState::togglePause(const std::shared_ptr<FileManager>& task) {
    // Only runUpload() stores a writer, once the upload has been opened, so downloads and uploads
    // still starting are left alone.
    if (task->isFinished() || !task->sftpFileWriter) {
        return;
    }
    if (task->status() == FileStatus::Running) {
        task->status.set(FileStatus::Paused);
        task->sftpFileWriter->pause();
    } else if (task->status() == FileStatus::Paused) {
        task->status.set(FileStatus::Running);
        task->sftpFileWriter->resume();
    }
}

// A download is stopped through its status: runDownload() aborts the transfer on the change, or
// checks for it once the transfer is opened. An upload without a writer yet is stopped by leaving
// the queue, which runUpload() checks after opening.
void SftpWidgetState::cancelTask(const std::shared_ptr<FileManager>& task) {
    if (task->type == FileDirection::Upload) {
        if (task->sftpFileWriter) {
            task->sftpFileWriter->abort();
        }
    } else {
        task->status.set(FileStatus::Cancelled);
    }
    const qsizetype index = termState->fileTasks.get().indexOf(task);
    if (index >= 0) {
        termState->fileTasks.removeAt(index);
    }
}

void SftpWidgetState::clearFinished() {
    QList<std::shared_ptr<FileManager>> kept = getUnfinishedTasks();
    // Compares counts to leave the list untouched when nothing has finished; with 5 tasks of which
    // 2 are finished, 3 differs from 5 and the list is replaced.
    if (kept.size() != termState->fileTasks.size()) {
        termState->fileTasks.replace(std::move(kept));
    }
}

QString SftpWidgetState::downloadedItemPath(const FileManager& task) const {
    // A folder's task.name ends up as that of the archive, so the unpacked folder is found by
    // folderName, fitted just as runFolderDownload() does. A file's name was already fitted by
    // runDownload().
    const QString item = task.isFolder() == 1 ? fitListedName(task.folderName()) : task.name;
    return downloadPath.isEmpty() ? QDir::current().absoluteFilePath(item)
                                  : QDir(downloadPath).absoluteFilePath(item);
}
