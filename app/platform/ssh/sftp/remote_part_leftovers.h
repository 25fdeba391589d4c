#pragma once
// The hidden part files of uploads whose session ended before they could be renamed or
// removed (the server's process killed, the network gone). The next SFTP session to the
// same server removes them. Only parts our own uploads created (exclusively, under a fresh
// uuid) are ever listed, and only once their upload has ended: a running upload of this
// process, or of another Korvane on the same server, never loses its part. The list lives
// as long as the process; used from every connection's worker thread.

#include <QByteArray>
#include <QList>

#include <libssh/libssh.h>

// The server a session is logged in to, as "user@host:port".
QByteArray serverOf(ssh_session session);

// The part file of one running upload. Once held, it is listed as a leftover of its server
// when this ends before release() (the upload's job ended or was dropped with its worker).
class UploadPartOnServer {
public:
    explicit UploadPartOnServer(QByteArray server);
    ~UploadPartOnServer();
    UploadPartOnServer(const UploadPartOnServer&) = delete;
    UploadPartOnServer& operator=(const UploadPartOnServer&) = delete;

    void hold(QByteArray path) { _path = std::move(path); }
    // The part was renamed over its target or removed.
    void release() { _path.clear(); }

private:
    QByteArray _server;
    QByteArray _path;
};

// The leftovers listed for the server, and the end of one once the server has answered
// its removal (removed, gone, or refused for good).
QList<QByteArray> uploadPartLeftovers(const QByteArray& server);
void forgetUploadPartLeftover(const QByteArray& server, const QByteArray& path);
