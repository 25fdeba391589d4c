#pragma once
// The connect road of a tab, shared by its first connect and its reconnects: the login
// options from the host (the password dialog, the private key of its certificate), the
// connection with its host-key check and login, the pty shell at the terminal's size, the
// SFTP client, a cleared screen, and the shell's streams joined to the terminal.
//
// Every failure ends in "Connect fail: " and the error's text in the tab's terminal and
// status 2; a key login whose certificate is no longer stored writes its own line, changes
// no status and connects to nothing. A tab closed while its connect runs stops the
// connect, which closes its connection and writes nothing more. A reconnect takes over the
// tab's connection only once its own client has logged in: until then the previous
// session runs on, and a reconnect that fails leaves it running.
//
// Keys typed into a tab that has no shell yet are held and written to the shell, in order,
// once it is wired; a connect that ends without a shell drops them.
//
// A connection that the server or the network ends after the connect marks its tab failed
// (status 2) as a failed connect does, writes "Connect fail: " and the reason, and stops the
// tab's probe timer, so that the tab says what happened and the reconnect is at hand.

#include <QCoroTask>
#include <QPointer>

#include <memory>

class SshClient;
class TermModel;
class TermOutputEvents;

class TermConnect {
public:
    enum class Road {
        First,      // TermLogic::createTerm: may ask for a password, stores what was typed
        Reconnect,  // the stored password only; a typed one stays in memory
    };
    enum class End { Connected, Failed, NoCertificate, Abandoned };

    static QCoro::Task<End> run(std::shared_ptr<TermModel> model, Road road,
                                QPointer<TermOutputEvents> events);

private:
    static void watchForDrop(const std::shared_ptr<TermModel>& model,
                             const std::shared_ptr<SshClient>& client);
};
