#pragma once
// An SFTP panel's state on a tab of the loopback sshd, with a folder of the test user's
// home as the remote side (owned by the server's user, read and written on this disk), a
// download folder of the test's own and the refresh guard on the test clock.

#include "term_world.h"

#include "manual_timer_source.h"
#include "testing/peer.h"

#include "core/sftp/sftp_widget_state.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

class SftpWorld : public SshdTermWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // A folder or file below the remote root, owned by the server's user.
    std::string remoteFolder(const std::string& name);
    std::string putRemote(const std::string& name, const std::string& bytes);
    void giveToServerUser(const std::string& path);
    QString remote(const std::string& name) const {
        return QString::fromStdString(name.empty() ? remoteRoot : remoteRoot + "/" + name);
    }
    // The tab's rows once the listing of `folder` has landed, names in order.
    QStringList rowsOf(const QString& folder);
    QStringList names() const;
    // Waits until no listing is still travelling and the rows are those of the path field.
    bool listed();
    void setFollow(bool on);
    // The toasts shown so far, as "title:text".
    QStringList toasts() const;
    static QByteArray sha256Of(const QString& path);
    // The hidden part files of transfers in the folder (".<name>.<uuid>.part"), as paths.
    static QStringList partsIn(const QString& folder);
    // A tab on a server of the test's own, shown in the panel at the remote root; its host
    // key is trusted when asked.
    std::shared_ptr<TermModel> showOn(const testing_support::PeerEnv& server, const QString& id);

    std::shared_ptr<ManualTimerSource> clock;
    std::shared_ptr<TermModel> tab;
    std::shared_ptr<SftpWidgetState> state;
    std::string remoteRoot;
    QString downloads;
};
