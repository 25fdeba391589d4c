#pragma once
// Editing remote files in place: a file of the SFTP panel's folder is fetched into a local
// working copy under the private folder "Korvane_edit_<uid>" of the temporary folder (with a
// dated backup beside it), opened in the internal editor or the desktop's program, and put
// on the process-wide watch list (TermState::watchFiles). One loop per process looks at
// every watched copy once a second and uploads a copy whose modification time has passed
// the one stored, through the SFTP client the file came from, to the path it came from.
//
// Guarantees:
// - Two remote files never share a working copy. The first file of a name in this process
//   gets "Korvane_edit/<name>"; another file of that name, in another folder or on another
//   host, gets "Korvane_edit/<short hash of host id and path>/<name>". So an upload always
//   writes a copy's content to the file it was fetched from.
// - A fetch lands in a new file beside the copy and replaces the copy only once it is
//   complete: a cut-short read never leaves a truncated copy for the loop to upload.
// - The edit folder is used only when it is a private folder of this user's (see
//   privateTempFolder); when something else holds its name, the run's copies go to a fresh
//   private folder of its own, and only when neither can be had is the user told and
//   nothing fetched. Working copies that are links are not uploaded.
// - Passes never overlap; an upload is waited for before the next entry. A failure of one
//   entry is printed and tried again in the next pass; an error that escapes a pass is
//   logged and the loop goes on.
// Working copies, backups and watch entries are never removed.

#include "core/term/term_state.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>

class Timer;
struct WatchFiles;

class EditWatchLogic : public std::enable_shared_from_this<EditWatchLogic> {
public:
    // Files larger than this are not edited in place.
    static constexpr qint64 kMaxEditBytes = 10'240'000;
    // One per user of the machine: "Korvane_edit_<uid>".
    static QString editFolderName();

    // Works on the state of the registered TermLogic.
    EditWatchLogic();
    explicit EditWatchLogic(std::shared_ptr<TermState> state);
    ~EditWatchLogic();

    // Fetches the file `name` of the shown tab's path field, opens its working copy (mode
    // 1 in the internal editor, any other mode in the desktop's program) and watches it.
    // When "Korvane_edit_<uid>" is there but not a private folder of this user's, the copies
    // of the run go to a fresh private folder, which the error log names. A file above the
    // size limit, or no private folder at all, is told with a toast; a tab without an SFTP client
    // and a failed fetch raise, with no entry added. Fetching a watched file again keeps its one
    // entry, which then uploads through the client of this fetch.
    QCoro::Task<> _editFile(QString name, int64_t mode);

    // Makes sure the watch loop runs; only the first call starts it.
    void startWatching();

    // One pass over the entries the watch list holds when it starts.
    QCoro::Task<> watchFilesFun();

    const std::shared_ptr<TermState> state;

private:
    // One cycle of the loop: a pass, then the next cycle one second after it ended.
    QCoro::Task<> periodicWatch();
    // The working copy for the remote file `remotePath` of the host `hostId`.
    QString workingCopyFor(const QString& editFolder, const QString& hostId,
                           const QString& remotePath, const QString& copyName);
    QCoro::Task<> uploadIfChanged(std::shared_ptr<WatchFiles> entry);
    // The folder of the working copies: the per-user one, or this run's own when someone
    // else holds that name. Raises PrivateFolderError when neither can be had.
    QString _editFolder();

    std::unique_ptr<Timer> _timer;
    // Each working copy handed out, with the host id and remote path it belongs to.
    QHash<QString, QString> _copyOwners;
    // Set once the per-user folder was refused: the folder mkdtemp made for this run.
    QString _runEditFolder;
};
