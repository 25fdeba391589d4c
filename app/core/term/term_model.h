#pragma once
// One terminal tab: its terminal, the SSH connection that feeds it with the pty shell and
// the SFTP client of that connection, and the host record it was opened for (the record
// the host state holds, not a copy, so a change made here is the stored host's).
//
// The tab's own connect (TermLogic::createTerm) fills the connection fields once the
// session is up; a reconnect replaces them as each part opens, from the moment its client
// has logged in, and closes the previous connection then. Closing the tab ends the connection, also
// one still being made.

#include "core/common/observable.h"
#include "core/model/records/host_model.h"
#include "core/model/sftp_models/file_item.h"
#include "core/model/supervisory_models/cpu_report.h"
#include "core/model/supervisory_models/file_system_data.h"
#include "core/model/supervisory_models/memory_model.h"
#include "core/model/supervisory_models/network_stat_model.h"
#include "core/model/supervisory_models/top_processes.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ForwardModel;
class ForwardServiceLogic;
class SftpClient;
class SshClient;
class SshShell;
class ForwardStatuses;
class TermForwards;
class TermOutputEvents;
class TermProbes;
class Timer;

namespace vantle {
class Terminal;
class TerminalController;
}  // namespace vantle

// The values of TermModel::status.
enum class TermStatus : int64_t {
    Connected = 0,  // also: created, connect still running
    Failed = 2,
};

class TermModel : public QObject, public std::enable_shared_from_this<TermModel> {
    Q_OBJECT
public:
    // Lines the terminal keeps, scrollback included.
    static constexpr int kMaxLines = 1000;

    TermModel(std::shared_ptr<vantle::Terminal> terminal,
              std::shared_ptr<vantle::TerminalController> terminalController,
              std::shared_ptr<HostModel> host, QString id);
    ~TermModel() override;

    // Runs the connect road again on this tab, with the host's stored password and without
    // any dialog for it; output events go to `events`. Ends when the attempt has ended. The
    // previous session is closed only once the new client has logged in: an attempt that
    // fails leaves it running.
    QCoro::Task<> reConnect(TermOutputEvents& events);

    // Marks the tab closed and ends a connect still running on it, which then writes
    // nothing more, and ends the tab's port forwards and its probe timer; the established
    // connection is closed by whoever closes the tab.
    void close();

    // Once the tab's own connect has brought the session up (never after a reconnect): asks
    // the server for the working directory, starts the host's port forwards and the server
    // probes, and starts the one-second probe timer, which stops at the first tick that
    // finds the connection ended (term_probes.h).
    void startInfoTimer();
    // The directory the server starts commands in becomes currentPath.
    QCoro::Task<> getDefaultPath();
    // Starts the saved port-forward rules of the host without waiting (the number of them
    // goes to the console).
    void startForwards();
    // Starts one rule on this tab; completes once it runs, or with ForwardError when it
    // cannot. It runs until the tab closes.
    QCoro::Task<> startForward(std::shared_ptr<ForwardModel> rule);
    bool isClosed() const { return _closed; }
    // Before this tab closes: its port-forward rules go on in `heir`, another connected tab
    // of the same host, so that the host's rules listen while any of its tabs is open.
    void handForwardsTo(TermModel& heir);
    // Whether each port-forward rule of the tab's host listens, across all its tabs.
    ForwardStatuses& forwardStatuses() const;

    // Whether `path` names a directory the login user sees on the server: a command run on
    // the tab's SSH connection beside the shell. Fails with SshError when the tab has no
    // connection or the command cannot run; a command without an answer within
    // kPathCheckLimit (on the TimerSource clock) is stopped and counts as not existing.
    static constexpr std::chrono::seconds kPathCheckLimit{10};
    QCoro::Task<bool> checkServerPathExist(QString path);
    // The login user's home folder on the server, asked once per connection; nothing when
    // the question has no answer within kPathCheckLimit (it is asked again next time).
    QCoro::Task<std::optional<QString>> homeDirectory();
    // Directory tracking: the target of a cd with `argument` (directory_tracking.h) becomes
    // currentPath once the server confirms it is a directory. The cds of several Enters
    // are worked out one after the other, each from the directory the one before left, so
    // that an older answer never overrides a newer one. A failed test leaves the directory
    // as it was and goes to the uncaught-error route; the later ones still run.
    void trackDirectory(QString argument);
    // No cd of an Enter is still being worked out.
    bool isTrackingIdle() const { return !_tracking; }
    // For console lines: the id, the status and the host's text form, never a password.
    QString toString() const;

    const QString id;
    Observable<TermStatus> status{TermStatus::Connected};
    const std::shared_ptr<vantle::Terminal> terminal;
    // The selection on the terminal, shared by every view of the tab and its actions.
    const std::shared_ptr<vantle::TerminalController> terminalController;
    std::shared_ptr<SshClient> sshClient;
    std::shared_ptr<SshShell> sshSession;
    std::shared_ptr<SftpClient> sftpClient;
    const std::shared_ptr<HostModel> host;
    // The session's one-second probe timer; none until the probes start it.
    std::unique_ptr<Timer> infoTimer;
    // The server's figures as the probes last read them; empty (memory all 0) until then.
    Observable<CpuReport> cpuReport;
    Observable<TopProcesses> topProcesses;
    Observable<FileSystemData> fileSystemData;
    Observable<MemoryModel> memoryModel{MemoryModel{0, 0, 0, 0, 0, 0, 0, {}}};
    Observable<NetworkStatModel> networkStatModel;
    // The shell's current remote directory.
    Observable<QString> currentPath{QStringLiteral("/")};
    // The SFTP panel's listing of this tab and the text of its path field, the folder the
    // panel works in.
    ObservableList<FileItem> fileItems;
    Observable<QString> pathController{QStringLiteral("/")};
    // The number of the latest listing asked for this tab (0: never listed): a reply to an
    // older one is dropped, so that a slow listing never lands under a newer path.
    uint64_t fileListing = 0;
    // The store of the host's port forwards, which start with the session.
    const std::shared_ptr<ForwardServiceLogic> forwardService;
    // Ticks of the session's probe timer.
    int64_t tick = 0;

signals:
    // The tab's own connect brought the session up: startInfoTimer runs from here.
    void sessionStarted();

private:
    friend class TermConnect;

    QCoro::Task<> _trackPending();
    QCoro::Task<> _followCd(QString argument);
    // Detaches the listeners of the current shell and closes its connection, so that two
    // shells never write into one screen and a replaced connection does not outlive its use.
    void _dropSession();
    // Until a connect has wired the tab's first shell, what the user types is held in order
    // (a terminal's type-ahead): a command typed while the tab connects then runs whole,
    // never as the tail that happened to come after the shell opened.
    void _holdKeys();
    // A connect that ends without a shell drops the held keys and takes no more, so that
    // nothing typed into a dead tab runs on a later reconnect.
    void _dropHeldKeys();

    // The client of the connect in progress, so that closing the tab can end it.
    std::shared_ptr<SshClient> _connecting;
    // The listeners on the current shell's streams; replacing it detaches the previous ones.
    std::unique_ptr<QObject> _wiring;
    const std::unique_ptr<TermForwards> _forwards;
    const std::unique_ptr<TermProbes> _probes;
    bool _closed = false;
    std::u32string _heldKeys;
    // The cd arguments of Enters not worked out yet, oldest first.
    QStringList _pendingCds;
    bool _tracking = false;
    // The home folder and the connection it was read on.
    std::weak_ptr<SshClient> _homeClient;
    QString _home;
};
