#pragma once
// The world of the terminal workspace in a test: the record services on the test's own
// database, the scripted user-feedback seam, the one TermLogic, and helpers that read a
// tab's screen and type into it as the user would.

#include "scripted_ui_feedback.h"
#include "store_world.h"

#include "testing/peer.h"

#include "core/model/records/certificate_model.h"
#include "core/model/records/host_model.h"
#include "core/term/term_logic.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class HostServiceLogic;
class CertificateServiceLogic;

// The end of the test user's shell prompt.
inline const QString kPrompt = QStringLiteral("$ ");
// Nothing listens on port 1 of the loopback, so a connect there is refused at once.
inline constexpr int kRefusedPort = 1;
// File and stream sizes of the transfer tests.
inline constexpr uint64_t kMebibyte = 1024 * 1024;

class TermWorld : public StoreWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // A stored host; its id is `id`.
    std::shared_ptr<HostModel> addHost(const QString& id, const QString& address, int port,
                                       const QString& user, std::optional<QString> password,
                                       LoginKind connectionType,
                                       const QString& encoding = QStringLiteral("utf-8"));
    void addCertificate(const QString& id, const QString& keyText,
                        std::optional<QString> passphrase);

    // The tab once its connect has ended.
    std::shared_ptr<TermModel> open(const std::shared_ptr<HostModel>& host,
                                    PaneSide pane = PaneSide::Left);

    // The whole text of the tab's screen, scrollback included, lines joined with "\n",
    // without the empty lines below the last written one.
    static QString screen(const TermModel& tab);
    // Waits until the screen holds `text`; false after a generous limit.
    static bool waitForScreen(const TermModel& tab, const QString& text);
    // Types the text as keys of the terminal, then Enter.
    static void typeLine(TermModel& tab, const QString& line);
    // Runs `command` in the tab's shell and waits for a line of output holding `expected`
    // below the command's own echo.
    static bool runShows(TermModel& tab, const QString& command, const QString& expected);
    // The same, run again a few times until it does: the pty's window change reaches the
    // shell on its own way, so a command typed right after a resize may still see the old
    // size.
    static bool eventuallyShows(TermModel& tab, const QString& command, const QString& expected);

    std::shared_ptr<ScriptedUiFeedback> feedback;
    std::shared_ptr<TermLogic> logic;
    std::shared_ptr<HostServiceLogic> hosts;
    std::shared_ptr<CertificateServiceLogic> certificates;
};

// The same world beside the loopback sshd, whose host keys the product folder already
// remembers; tests skip when the server cannot run here.
class SshdTermWorld : public TermWorld {
protected:
    void SetUp() override;

public:
    // For the case tables, which build their hosts through these.
    std::string sshd(const std::string& key) const { return _sshd->get(key); }
    QString qsshd(const std::string& key) const { return QString::fromStdString(sshd(key)); }
    // The remembered host keys of the product folder.
    static std::string knownHosts();

    std::shared_ptr<HostModel> sshdHost(const QString& id, std::optional<QString> password,
                                        LoginKind kind,
                                        const QString& encoding = QStringLiteral("utf-8"),
                                        const QString& user = {});
    std::shared_ptr<HostModel> passwordHost(const QString& id,
                                            const QString& encoding = QStringLiteral("utf-8"));
    // A password host on a server of the test's own (KORVANE_START_SSHD), whose host keys
    // the product folder then remembers too.
    std::shared_ptr<HostModel> secondServerHost(const testing_support::PeerEnv& server,
                                                const QString& id);
    // A key login with a stored certificate "cert-<id>" of that text.
    std::shared_ptr<HostModel> keyHost(const QString& id, const QString& keyText,
                                       std::optional<QString> passphrase);
    // A file of the fixture's folder.
    QString fixtureFile(const std::string& name) const;
    // A file of the server's side, in the test user's home.
    std::string remoteFile(const std::string& name) const;

private:
    std::optional<testing_support::PeerEnv> _sshd;
};
