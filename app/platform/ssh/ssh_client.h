#pragma once
// Korvane's SSH-2 client: one connection to one server, with its shells, commands, SFTP
// client and forwarded channels. Everything is used from the UI thread and never blocks it:
// a worker thread of the connection owns the libssh session, and every operation here is a
// coroutine that resumes on the UI thread, or a signal delivered there.
//
// Guarantees: the host key is checked against the remembered keys before any credential is
// sent; a changed key, or a key of another type where one is remembered, refuses the
// connection. Failures are SshError exceptions whose text is fit for the user. close() (or
// destroying the client) ends a connect that is still running as well as an established
// connection, with its channels and SFTP client, and leaves no thread or socket behind.
// A connection that ends otherwise (the server went away) emits disconnected().
// Not provided: reconnecting (a caller makes a new client), agent forwarding, X11.

#include "platform/ssh/ssh_channel.h"
#include "platform/ssh/ssh_connect_options.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

class SftpClient;
class SshRemoteForward;
class WorkerMailbox;

class SshClient : public QObject {
    Q_OBJECT
public:
    explicit SshClient(SshConnectOptions options, QObject* parent = nullptr);
    ~SshClient() override;

    // Connects and logs in; once. Questions to the user (an unknown host key, keyboard-
    // interactive prompts) go through the user-feedback seam.
    QCoro::Task<SshLoginOutcome> connectToHost();

    // A pty shell of the given type and size.
    QCoro::Task<std::shared_ptr<SshShell>> openShell(SshPtyRequest pty);
    // Runs a command without a pty and collects its output and exit status.
    QCoro::Task<SshExecResult> exec(QString command);
    // The same within bounds, for commands that may hang or flood.
    QCoro::Task<SshExecResult> exec(QString command, SshExecBounds bounds);
    // Ends the runs of `bounds` still going; from the UI thread, any time.
    void stopExec(const SshExecBounds& bounds);
    // A direct-tcpip channel to `host`:`port` as seen from the server (a local forward).
    QCoro::Task<std::shared_ptr<SshChannel>> openDirectTcpip(
        QString host, int port, ChannelOutput output = ChannelOutput::Delivered);
    // Asks the server to listen on `address`:`port` (0: the server picks) and to forward
    // each connection made there; nothing when the server refuses.
    QCoro::Task<std::shared_ptr<SshRemoteForward>> listenRemoteForward(QString address, int port);
    // An SFTP version 3 client on this connection (the server's "sftp" subsystem).
    QCoro::Task<std::shared_ptr<SftpClient>> openSftp();

    void close();
    // Logged in and not ended.
    bool isConnected() const;
    const SshConnectOptions& options() const { return _options; }

signals:
    // The connection ended without close(): the server disconnected or the network broke.
    void disconnected(const QString& reason);

private:
    friend class SshWorker;

    void deliverDisconnected(const QString& reason);
    std::shared_ptr<WorkerMailbox> requireMailbox() const;

    SshConnectOptions _options;
    std::shared_ptr<WorkerMailbox> _mailbox;
};
