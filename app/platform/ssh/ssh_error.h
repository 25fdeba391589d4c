#pragma once
// The one exception type of the SSH layer. Its text is written for the user ("Connect fail: "
// and the text); the kind lets a caller tell a broken network from a refused login.

#include <stdexcept>
#include <string>

#include <QString>

class SshError : public std::runtime_error {
public:
    enum class Kind {
        Socket,          // the TCP connection could not be opened, or broke
        HostKey,         // the server's host key was changed, of another type, or not trusted
        Authentication,  // the server refused every credential
        KeyParse,        // a private key text could not be read
        Channel,         // the server refused a channel, a request or a subsystem
        Sftp,            // an SFTP request failed (the text carries the server's status)
        LocalFile,       // a file of this machine that a transfer reads or writes failed
        Closed,          // the connection was closed, by us or by the server
    };

    SshError(Kind kind, const QString& message)
        : std::runtime_error(message.toStdString()), _kind(kind) {}

    // The SFTP session ended under a request or a transfer.
    static SshError sftpClosed() {
        return SshError(Kind::Closed, QStringLiteral("The SFTP session was closed"));
    }

    Kind kind() const { return _kind; }
    QString message() const { return QString::fromStdString(what()); }

private:
    Kind _kind;
};
