// The file operations of the SFTP panel's menus: new folder, rename, delete and copy path.
// Each reads the shown tab and the path field when it runs; a server's refusal is toasted
// with the server's text.

#include "core/sftp/sftp_widget_state.h"

#include "common/console.h"
#include "common/error_route.h"
#include "common/ui_feedback.h"
#include "common/visible_text.h"
#include "core/sftp/file_listing.h"
#include "core/term/term_model.h"
#include "platform/ssh/sftp/sftp_client.h"

#include <exception>

namespace {

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

}  // namespace

QCoro::Task<> SftpWidgetState::createFolder(QString name) {
    if (name.isEmpty()) {
        co_return;
    }
    // Keeps this state alive across the wait below: the panel may let go of it before the server
    // answers, and refreshFiles() would then run on a destroyed object.
    const auto self = shared_from_this();
    const std::shared_ptr<SftpClient> client = _tab ? _tab->sftpClient : nullptr;
    if (client) {
        try {
            // The path is joined before the wait, so a change of folder meanwhile does not move
            // the new folder; the refresh afterwards lists whatever the path field shows by then.
            // Without a client only that refresh happens.
            co_await client->makeDirectory(joinRemotePath(currentFolder(), name));
        } catch (const std::exception& error) {
            showToastFlat(QStringLiteral("创建失败"), errorText(error), ToastKind::Warning);
            co_return;
        }
    }
    refreshFiles();
}

QCoro::Task<bool> SftpWidgetState::rename(QString oldName, QString newName) {
    if (newName.isEmpty()) {
        co_return false;
    }
    const auto self = shared_from_this();
    // Both paths are built from the same folder before the wait, so navigating or switching tabs
    // while the server answers cannot split the rename across two folders.
    const QString from = joinRemotePath(currentFolder(), oldName);
    const QString to = joinRemotePath(currentFolder(), newName);
    printLine(from);
    printLine(to);
    const std::shared_ptr<SftpClient> client = _tab ? _tab->sftpClient : nullptr;
    if (client) {
        try {
            co_await client->rename(from, to);
        } catch (const std::exception& error) {
            showToastFlat(QStringLiteral("重命名失败"), errorText(error), ToastKind::Warning);
            // Leaves before the refresh, so a refusal keeps the rows as they are and starts no new
            // guard period.
            co_return false;
        }
    }
    refreshFiles();
    co_return true;
}

QCoro::Task<bool> SftpWidgetState::removes(QString name, bool folder) {
    const auto self = shared_from_this();
    const QString path = joinRemotePath(currentFolder(), name);
    const std::shared_ptr<SftpClient> client = _tab ? _tab->sftpClient : nullptr;
    if (!client) {
        reportAsyncError(QStringLiteral("the shown tab has no SFTP client"));
        co_return false;
    }
    try {
        if (folder) {
            // A folder is listed first, because only an empty one is removed here and nothing is
            // deleted recursively. A reply of "." and ".." counts as empty; with "a" among the
            // entries the loop stops there and the folder stays.
            const QList<SftpEntry> entries = co_await client->listDirectory(path);
            for (const SftpEntry& entry : entries) {
                if (entry.name != QLatin1String(".") && entry.name != QLatin1String("..")) {
                    showToastFlat(QStringLiteral("删除失败"),
                                  QStringLiteral("该目录下存在文件，无法直接删除"),
                                  ToastKind::Warning);
                    co_return false;
                }
            }
            co_await client->removeDirectory(path);
        } else {
            co_await client->removeFile(path);
        }
    } catch (const std::exception& error) {
        showToastFlat(QStringLiteral("删除失败"), errorText(error), ToastKind::Warning);
    }
    refreshFiles();
    co_return true;
}

QString SftpWidgetState::copyPathOf(const std::optional<QString>& name) const {
    // As the list shows it: a line feed in a name pasted into a shell would run what follows.
    if (name) {
        return visibleText(joinRemotePath(currentFolder(), *name));
    }
    // Without a name the result is the folder itself, which is "/" when no tab is shown.
    return visibleText(currentFolder());
}
