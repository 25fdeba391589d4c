#pragma once
// The files that uploads left on a server when their session ended before they could tidy
// up (the server's process killed, the network gone): a hidden part file to remove, or the
// older copy of the target moved aside under a hidden name, to move back. The next SFTP
// session to the same server puts them right, also after the program has restarted: the
// record is a file the caller names (SshConnectOptions::uploadLeftoversPath); without one
// nothing is recorded. Only files our own uploads created (exclusively, under a fresh uuid)
// are ever listed, and only once their upload has ended: a running upload of this process,
// or of another Korvane on the same server, never loses its file. Used from every
// connection's worker thread; processes sharing the record take turns through a lock file.
//
// The record holds one leftover a line, three fields separated by a tab, each
// percent-encoded (RFC 3986, so that any bytes of a remote name survive):
//   server (user@host:port)   path on the server   target to move it back over, or empty
// A line whose target is empty names a part to remove.

#include <QByteArray>
#include <QList>
#include <QString>

#include <libssh/libssh.h>

// The server a session is logged in to, as "user@host:port".
QByteArray serverOf(ssh_session session);

struct UploadLeftover {
    QByteArray path;
    // The upload's target: `path` is the older copy moved aside and goes back over it,
    // unless something stands there now (the upload got through), when it is removed.
    QByteArray restoreTo;

    bool operator==(const UploadLeftover&) const = default;
};

// A file of one running upload on the server. Once held, it is recorded as a leftover of
// its server when this ends before release() (the upload's job ended or was dropped with
// its worker).
class UploadFileOnServer {
public:
    UploadFileOnServer(QString recordFile, QByteArray server);
    ~UploadFileOnServer();
    UploadFileOnServer(const UploadFileOnServer&) = delete;
    UploadFileOnServer& operator=(const UploadFileOnServer&) = delete;

    void hold(UploadLeftover file) { _file = std::move(file); }
    // The file was renamed into place, moved back or removed.
    void release() { _file = {}; }

private:
    QString _recordFile;
    QByteArray _server;
    UploadLeftover _file;
};

// The leftovers recorded for the server, and the end of one once the server has answered
// for it (put right, gone, or refused for good).
QList<UploadLeftover> uploadLeftovers(const QString& recordFile, const QByteArray& server);
void forgetUploadLeftover(const QString& recordFile, const QByteArray& server,
                          const QByteArray& path);
