#pragma once
// What a connection needs to know before it starts: where to, as whom, how to log in and
// where the remembered host keys are. Secrets are passed in by the caller and kept only in
// memory for the length of the login.

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

struct SshPrivateKeyText {
    QString text;                       // PEM or OpenSSH private key text
    std::optional<QString> passphrase;  // none: the key is not encrypted
};

struct SshLogin {
    enum class Method {
        Password,             // the password method only
        PrivateKey,           // each key in turn, then the password when one is given
        KeyboardInteractive,  // every prompt answered; "Password" prompts with `password`
    };
    Method method = Method::Password;
    QString password;
    QList<SshPrivateKeyText> keys;
};

struct SshConnectOptions {
    QString host;
    int port = 22;
    QString user;
    // The remembered host keys (an OpenSSH known_hosts file); a key trusted by the user is
    // appended, the folder created when missing.
    QString knownHostsPath;
    // The record of the files that uploads leave on a server when their session ends before
    // they can tidy up, put right by the next session to that server; empty: none is kept.
    QString uploadLeftoversPath;
    SshLogin login;
    // For the TCP connection and the key exchange; waits for the user's answers do not count.
    int connectTimeoutSeconds = 30;
};

// What a successful login tells its caller.
struct SshLoginOutcome {
    // The text typed at a keyboard-interactive "Password" prompt, when one was asked and
    // answered with a non-empty text; the caller may remember it now that it worked.
    std::optional<QString> typedPassword;
};

struct SshPtyRequest {
    QString terminalType = QStringLiteral("xterm-256color");
    int columns = 80;
    int rows = 24;
};

struct SshExecResult {
    int exitStatus = -1;  // -1 when the command ended without one (killed by a signal)
    QByteArray output;
    QByteArray errorOutput;
};

// Bounds of one command run (SshClient::exec): standard output beyond `maxOutput` bytes, or
// SshClient::stopExec with these bounds, ends the run before the command does. The command
// is sent a KILL signal (servers refuse it for forced commands), its channel closes and
// the run fails with SshError.
struct SshExecBounds {
    qsizetype maxOutput = 0;  // 0: no limit
    std::shared_ptr<std::atomic<bool>> stopped = std::make_shared<std::atomic<bool>>(false);
};
