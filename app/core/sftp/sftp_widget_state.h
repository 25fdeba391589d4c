#pragma once
// The SFTP panel's state and operations, without widgets: the listing of the shown tab,
// navigation from its path field, the refresh guard, following the terminal's directory,
// the download folder, the file operations and the transfers. The panel's view holds one
// and hands it the tab the left pane shows; switching tabs keeps this state.
//
// Guarantees:
// - Only the reply to the latest listing asked for a tab is shown: a slow listing never
//   lands under a newer path.
// - A refresh within 0.3 s of the last one (the bound included) is not carried out then,
//   but once when the 0.3 s are over, of the path field's text at that time; so two quick
//   changes of folder end showing the second one.
// - A tab is listed when first shown, not again on every empty listing (a folder that
//   fails to list stays empty until the next refresh).
// - Operations act on the tab shown and the path field's text when they run.

#include "common/timer_source.h"
#include "core/common/observable.h"
#include "core/model/sftp_models/file_item.h"
#include "core/model/sftp_models/file_manager.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ConfigServiceLogic;
class EditWatchLogic;
class TermModel;
class TermState;

class SftpWidgetState : public QObject, public std::enable_shared_from_this<SftpWidgetState> {
    Q_OBJECT
public:
    // How long a refresh holds back the next.
    static constexpr auto kRefreshGuard = std::chrono::microseconds(300'000);

    // Works on the registered TermLogic's state and the registered settings.
    SftpWidgetState();
    ~SftpWidgetState() override;

    // The panel's first showing: lists the tab, reads the download folder, starts the
    // watch loop of edited files and follows the tab's directory.
    void initState(std::shared_ptr<TermModel> tab);
    // Shows another tab: its listing, path field and followed directory; a tab shown for
    // the first time is listed, a tab still connecting once its session is up.
    void setTab(std::shared_ptr<TermModel> tab);
    const std::shared_ptr<TermModel>& tab() const { return _tab; }

    // The path field's text of the shown tab ("/" without a tab).
    QString currentFolder() const;

    // Lists `path` into the shown tab's listing; never raises.
    QCoro::Task<> loadFiles(QString path);
    // Lists the path field's text again, within the guard.
    void refreshFiles();
    // Mode 1: `name` is a full path for the path field; mode 0: an entry of the current
    // folder ("." and ".." included).
    void navigateToFolder(const QString& name, int mode);
    // Reads the download folder ("sftp_download_path") and makes sure it exists.
    QCoro::Task<> getConfig();

    // The file operations of the menus (defined in sftp_file_operations.cpp). Each toasts a
    // server's refusal.
    QCoro::Task<> createFolder(QString name);
    // False when nothing was renamed (an empty name, or the server refused).
    QCoro::Task<bool> rename(QString oldName, QString newName);
    // False when the folder still holds entries or the server refused.
    QCoro::Task<bool> removes(QString name, bool folder);
    // The full path of an entry of the current folder, or the folder itself, with its
    // controls written out (common/visible_text.h).
    QString copyPathOf(const std::optional<QString>& name) const;

    // Uploads each local file into the current folder, one task each, in order.
    void upLoadFiles(const QStringList& localPaths);
    // Starts an upload; completes once its bytes flow (or it failed to start).
    QCoro::Task<> updateFile(std::shared_ptr<FileManager> task);
    // Downloads the entry `name` of the current folder: a file, or a folder packed on the
    // server.
    void downloadEntry(const QString& name, bool folder);
    // Runs a download to its end: true once the whole file has arrived.
    QCoro::Task<bool> downFile(std::shared_ptr<FileManager> task);
    QCoro::Task<> downFolder(QString path);

    QList<std::shared_ptr<FileManager>> getUnfinishedTasks() const;
    // Pause or resume of an upload (nothing when done or without a writer yet).
    void togglePause(const std::shared_ptr<FileManager>& task);
    // Stops the transfer and removes its row; the part moved stays.
    void cancelTask(const std::shared_ptr<FileManager>& task);
    // Removes the finished tasks.
    void clearFinished();
    // The local file or unpacked folder a finished download wrote.
    QString downloadedItemPath(const FileManager& task) const;

    const std::shared_ptr<TermState> termState;
    Observable<bool> showTransfers{false};
    QString downloadPath;

private:
    void _follow();
    // The shown tab's first listing: now, or when its session comes up.
    void _listFirstTime();
    void _onCurrentPath();
    void _carryOutRefresh();

    const std::shared_ptr<ConfigServiceLogic> _configService;
    const std::shared_ptr<EditWatchLogic> _editWatch;
    std::shared_ptr<TermModel> _tab;
    QMetaObject::Connection _following;
    QMetaObject::Connection _sessionUp;
    std::optional<TimerSource::Clock::time_point> _lastRefresh;
    std::unique_ptr<Timer> _heldRefresh;
};
