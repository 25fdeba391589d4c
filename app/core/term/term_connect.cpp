#include "core/term/term_connect.h"

#include "common/async_task.h"
#include "common/console.h"
#include "common/timer_source.h"
#include "common/ui_feedback.h"
#include "core/common/instance_registry.h"
#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "core/storage/data_folder.h"
#include "core/term/term_model.h"
#include "core/term/term_shell_wiring.h"
#include "core/term/terminal_text.h"
#include "platform/ssh/sftp/sftp_client.h"
#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_error.h"

#include "vantle/terminal.h"

#include <QDir>
#include <QList>
#include <QObject>

#include <optional>
#include <utility>

namespace {

const QString kConnectedLine = QStringLiteral("Connected\r\n");
const QString kConnectFail = QStringLiteral("Connect fail: ");
const QString kCertificateNotFound = QStringLiteral("Certificate is not found, please check..");
const QString kTerminalType = QStringLiteral("xterm-256color");

// The remembered host keys live beside the boxes, in the product folder.
QString knownHostsPath() {
    return QDir(productFolder()).filePath(QStringLiteral("known_hosts"));
}

// What uploads left on servers when their session ended early: in the product folder, so
// that the next session to the server puts it right also after a restart.
QString uploadLeftoversPath() {
    return QDir(productFolder()).filePath(QStringLiteral("upload_leftovers"));
}

SshConnectOptions optionsFor(const HostModel& host, SshLogin::Method method) {
    SshConnectOptions options;
    options.host = host.ipAddress;
    options.port = int(host.port);
    options.user = host.username;
    options.knownHostsPath = knownHostsPath();
    options.uploadLeftoversPath = uploadLeftoversPath();
    options.login.method = method;
    options.login.password = host.password.value_or(QString());
    return options;
}

// The dialog of a password login without a stored password; its only answer is "确定",
// so leaving it counts as an empty password.
QCoro::Task<QString> askPassword() {
    const LoginPrompt prompt{QStringLiteral("要求密码"), QString(), QStringLiteral("Password"),
                             false, LoginPrompt::Method::Password};
    QCoro::Task<std::optional<QString>> asking = UiFeedback::current().askSecret(prompt);
    const std::optional<QString> typed = co_await std::move(asking);
    co_return typed.value_or(QString());
}

SshPrivateKeyText keyOf(const CertificateModel& certificate) {
    // A passphrase of blanks is given as an empty passphrase, not as none.
    const std::optional<QString>& passphrase = certificate.privateKeyPassword;
    return SshPrivateKeyText{certificate.privateKey,
                             passphrase && !passphrase->isEmpty()
                                 ? std::optional<QString>(passphrase->trimmed())
                                 : std::nullopt};
}

// The login of the host; nothing when its private key is no longer stored.
QCoro::Task<std::optional<SshConnectOptions>> loginOptions(std::shared_ptr<HostModel> host,
                                                           TermConnect::Road road) {
    switch (host->connectionType) {
        case LoginKind::Password: {
            SshConnectOptions options = optionsFor(*host, SshLogin::Method::Password);
            if (options.login.password.isEmpty() && road == TermConnect::Road::First) {
                // Used for this connection only, never stored.
                options.login.password = co_await askPassword();
            }
            co_return options;
        }
        case LoginKind::PrivateKey: {
            if (!host->certificateId || host->certificateId->isEmpty()) {
                throw SshError(SshError::Kind::KeyParse,
                               QStringLiteral("No private key is chosen for this host"));
            }
            const auto certificates = InstanceRegistry::findOrPut<CertificateServiceLogic>();
            const auto certificate = certificates->getCertificateById(*host->certificateId);
            if (!certificate) {
                co_return std::nullopt;
            }
            SshConnectOptions options = optionsFor(*host, SshLogin::Method::PrivateKey);
            options.login.keys = {keyOf(*certificate)};
            co_return options;
        }
        case LoginKind::KeyboardInteractive:
            co_return optionsFor(*host, SshLogin::Method::KeyboardInteractive);
        default:
            throw SshError(
                SshError::Kind::Authentication,
                QStringLiteral("Unknown login kind %1").arg(int64_t(host->connectionType)));
    }
}

// Whether the connection got as far as the SSH client before `error`: the TCP connection
// was open and the key text read.
bool clientWasMade(const SshError& error) {
    return error.kind() != SshError::Kind::Socket && error.kind() != SshError::Kind::KeyParse;
}

// A password typed at a keyboard-interactive prompt, once the login it opened succeeded:
// the first connect stores it with the host, a reconnect keeps it in the record in memory.
void rememberTypedPassword(const std::shared_ptr<HostModel>& host, const SshLoginOutcome& outcome,
                           TermConnect::Road road) {
    if (!outcome.typedPassword) {
        return;
    }
    host->password = *outcome.typedPassword;
    if (road == TermConnect::Road::First) {
        runDetached(InstanceRegistry::findOrPut<HostServiceLogic>()->updateHost(host));
    }
}

// What a channel sends before anyone reads it, kept in order and handed on to the readers
// that come later, as the channel itself would have delivered it.
class EarlyOutput {
public:
    explicit EarlyOutput(SshChannel& channel) {
        QObject::connect(&channel, &SshChannel::received, &_collector,
                         [this](const QByteArray& chunk) {
                             _chunks.append({chunk, false});
                         });
        QObject::connect(&channel, &SshChannel::receivedError, &_collector,
                         [this](const QByteArray& chunk) {
                             _chunks.append({chunk, true});
                         });
    }

    void handOn(SshChannel& channel) {
        QObject::disconnect(&channel, nullptr, &_collector, nullptr);
        for (const auto& [chunk, isError] : std::exchange(_chunks, {})) {
            if (isError) {
                emit channel.receivedError(chunk);
            } else {
                emit channel.received(chunk);
            }
        }
    }

private:
    QObject _collector;
    QList<std::pair<QByteArray, bool>> _chunks;
};

}  // namespace

void TermConnect::watchForDrop(const std::shared_ptr<TermModel>& model,
                               const std::shared_ptr<SshClient>& client) {
    const std::weak_ptr<TermModel> weakModel = model;
    const std::weak_ptr<SshClient> weakClient = client;
    QObject::connect(client.get(), &SshClient::disconnected, model.get(),
                     [weakModel, weakClient](const QString& reason) {
                         const std::shared_ptr<TermModel> tab = weakModel.lock();
                         // The end of a connection that a reconnect replaced, or of a
                         // closed tab, is nobody's concern.
                         if (!tab || tab->isClosed() || tab->sshClient != weakClient.lock()) {
                             return;
                         }
                         tab->status.set(TermStatus::Failed);
                         writeTerminal(*tab->terminal,
                                       QStringLiteral("\r\n") + kConnectFail + reason);
                         // The monitor has nobody left to ask.
                         if (tab->infoTimer) {
                             tab->infoTimer->stop();
                         }
                     });
}

QCoro::Task<TermConnect::End> TermConnect::run(std::shared_ptr<TermModel> model, Road road,
                                               QPointer<TermOutputEvents> events) {
    vantle::Terminal& terminal = *model->terminal;
    std::shared_ptr<SshClient> client;
    std::optional<SshError::Kind> failureKind;
    QString failure;
    // A tab that never had a shell holds what is typed until this connect gives it one; a
    // reconnect of a live session leaves the keys going to that session meanwhile.
    const bool holding = !model->_wiring;
    if (holding) {
        model->_holdKeys();
    }
    try {
        // Closed while the settings were read: no dialog for a tab that is gone.
        if (model->isClosed()) {
            co_return End::Abandoned;
        }
        // A host from a cloud restore, the old-data import or an earlier editor may hold one.
        if (!HostModel::portInRange(model->host->port)) {
            throw SshError(SshError::Kind::Socket, HostModel::portRangeText());
        }
        QCoro::Task<std::optional<SshConnectOptions>> preparing = loginOptions(model->host, road);
        std::optional<SshConnectOptions> options = co_await std::move(preparing);
        if (model->isClosed()) {
            co_return End::Abandoned;
        }
        if (!options) {
            if (holding) {
                model->_dropHeldKeys();
            }
            writeTerminal(terminal, kCertificateNotFound);
            co_return End::NoCertificate;
        }
        client = std::make_shared<SshClient>(std::move(*options));
        model->_connecting = client;
        SshLoginOutcome outcome;
        try {
            outcome = co_await client->connectToHost();
        } catch (const SshError& error) {
            if (clientWasMade(error) && !model->isClosed()) {
                writeTerminal(terminal, kConnectedLine);
            }
            throw;
        }
        if (model->isClosed()) {
            co_return End::Abandoned;
        }
        writeTerminal(terminal, kConnectedLine);
        rememberTypedPassword(model->host, outcome, road);
        if (road == Road::Reconnect) {
            model->_dropSession();
            model->sshClient = client;
        }

        const SshPtyRequest pty{kTerminalType, terminal.viewWidth(), terminal.viewHeight()};
        QCoro::Task<std::shared_ptr<SshShell>> opening = client->openShell(pty);
        std::shared_ptr<SshShell> shell = co_await std::move(opening);
        if (road == Road::Reconnect) {
            model->sshSession = shell;
        }
        // The shell's first output (the prompt) may come while the file channel still opens:
        // it waits here until the screen listens.
        EarlyOutput early(*shell);
        std::shared_ptr<SftpClient> sftp = co_await client->openSftp();
        if (road == Road::Reconnect) {
            model->sftpClient = sftp;
        }
        if (model->isClosed()) {
            co_return End::Abandoned;
        }
        terminal.buffer().clear();
        terminal.buffer().setCursor(0, 0);
        const QString hostName =
            model->host->name.isEmpty() ? model->host->ipAddress : model->host->name;
        model->_wiring =
            wireShell(model->terminal, model->id, shell, model->host->encoding, hostName, events);
        early.handOn(*shell);
        if (!model->_heldKeys.empty()) {
            terminal.onSend(std::exchange(model->_heldKeys, {}));
        }
        model->sshClient = client;
        model->sshSession = shell;
        model->status.set(TermStatus::Connected);
        model->sftpClient = sftp;
        model->_connecting.reset();
        watchForDrop(model, client);
        co_return End::Connected;
    } catch (const SshError& error) {
        failureKind = error.kind();
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (client) {
        client->close();
    }
    if (model->_connecting == client) {
        model->_connecting.reset();
    }
    if (holding) {
        model->_dropHeldKeys();
    }
    if (model->isClosed()) {
        co_return End::Abandoned;
    }
    if (failureKind == SshError::Kind::Socket) {
        printLine(QStringLiteral("Socket error while connecting to %1:%2: %3")
                      .arg(model->host->ipAddress)
                      .arg(model->host->port)
                      .arg(failure));
    }
    model->status.set(TermStatus::Failed);
    writeTerminal(terminal, kConnectFail + failure);
    co_return End::Failed;
}
