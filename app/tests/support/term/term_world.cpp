/*
 * Puts terminal tabs on top of the record services and lets a test type into them and read their
 * screens as plain text. `TermWorld` stores hosts and certificates through the real services and
 * opens tabs on them; `SshdTermWorld` adds hosts that point at the sshd fixture. Typing returns at
 * once, so results are found by polling the screen while the event loop runs. The base `SetUp` has
 * to come first because it clears the instance registry that the services are then put into.
 */
#include "term_world.h"

#include "task_runner.h"

#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "core/term/terminal_text.h"

#include "vantle/terminal.h"

#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

void TermWorld::SetUp() {
    StoreWorld::SetUp();
    feedback = ScriptedUiFeedback::install();
    // The condition is true from the start, so this does not wait for the service to load.
    hosts = start<HostServiceLogic>([](HostServiceLogic&) { return true; });
    certificates = start<CertificateServiceLogic>([](CertificateServiceLogic&) { return true; });
    logic = InstanceRegistry::findOrPut<TermLogic>();
}

void TermWorld::TearDown() {
    // The fixture lets go of its own references first; otherwise they would keep the services
    // alive after the base class clears the registry. The base can still find the term logic there
    // to close open tabs.
    logic.reset();
    hosts.reset();
    certificates.reset();
    StoreWorld::TearDown();
}

std::shared_ptr<HostModel> TermWorld::addHost(const QString& id, const QString& address, int port,
                                              const QString& user, std::optional<QString> password,
                                              LoginKind connectionType, const QString& encoding) {
    auto host = std::make_shared<HostModel>(id, address, port, QStringLiteral("default"), user,
                                            std::move(password), QStringLiteral("name ") + id,
                                            std::nullopt, connectionType, encoding);
    runTask(hosts->addHost(host));
    // The tab works on the record the host state holds, as the hosts page hands it over.
    return hosts->getHostById(id);
}

void TermWorld::addCertificate(const QString& id, const QString& keyText,
                               std::optional<QString> passphrase) {
    auto certificate = std::make_shared<CertificateModel>(
        id, QStringLiteral("key ") + id, keyText.size(), keyText, std::move(passphrase));
    runTask(certificates->addCertificate(certificate));
}

std::shared_ptr<TermModel> TermWorld::open(const std::shared_ptr<HostModel>& host, PaneSide pane) {
    return runTask(logic->createTerm(host, pane));
}

QString TermWorld::screen(const TermModel& tab) {
    QString text = fromTerminalText(tab.terminal->buffer().getText());
    // Drops the empty lines at the end, so "a\n\n" becomes "a". Spaces and inner blank lines stay.
    while (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    return text;
}

bool TermWorld::waitForScreen(const TermModel& tab, const QString& text) {
    return QTest::qWaitFor([&] { return screen(tab).contains(text); }, 30000);
}

void TermWorld::typeLine(TermModel& tab, const QString& line) {
    // A carriage return is what the Enter key sends.
    tab.terminal->textInput(toTerminalText(line + QLatin1Char('\r')));
}

bool TermWorld::runShows(TermModel& tab, const QString& command, const QString& expected) {
    typeLine(tab, command);
    // The newline in front tells output from the echoed command: after "echo hi" the screen holds
    // "$ echo hi\nhi", and only the second "hi" starts a line. Older output matches too, so the
    // expected text must not be on the screen yet. It need not fill the line: "hi" also matches
    // "high".
    return waitForScreen(tab, QLatin1Char('\n') + expected);
}

// Types the command up to five times, for a result that takes a while to come true, so the command
// must bear being repeated.
bool TermWorld::eventuallyShows(TermModel& tab, const QString& command, const QString& expected) {
    const QString line = QLatin1Char('\n') + expected;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Counted, because earlier attempts leave the same command on the screen: if one is there
        // already, the wait below is for a second.
        const qsizetype before = screen(tab).count(command);
        typeLine(tab, command);
        // The command's own echo, then a moment for its output.
        if (!QTest::qWaitFor([&] { return screen(tab).count(command) > before; }, 30000)) {
            // No echo means the terminal is not answering, so there is no further attempt.
            return false;
        }
        if (QTest::qWaitFor([&] { return screen(tab).contains(line); }, 2000)) {
            return true;
        }
    }
    return false;
}

void SshdTermWorld::SetUp() {
    TermWorld::SetUp();
    std::string whyNot;
    _sshd = testing_support::PeerEnv::load("sshd", whyNot);
    if (!_sshd) {
        // Leaves just this function, though the test body is skipped. A derived `SetUp` that goes
        // on after calling this one has to check `IsSkipped()` itself.
        GTEST_SKIP() << "peer sshd unavailable: " << whyNot;
    }
    // `copy_file` creates no folders, so the box folder must exist by now.
    std::filesystem::copy_file(sshd("DIR") + "/known_hosts", knownHosts(),
                               std::filesystem::copy_options::overwrite_existing);
}

std::string SshdTermWorld::knownHosts() {
    return boxFolder().toStdString() + "/known_hosts";
}

std::shared_ptr<HostModel> SshdTermWorld::sshdHost(const QString& id,
                                                   std::optional<QString> password, LoginKind kind,
                                                   const QString& encoding, const QString& user) {
    // An empty user stands for the fixture's own.
    return addHost(id, qsshd("HOST"), _sshd->getInt("PORT"), user.isEmpty() ? qsshd("USER") : user,
                   std::move(password), kind, encoding);
}

std::shared_ptr<HostModel> SshdTermWorld::passwordHost(const QString& id, const QString& encoding) {
    return sshdHost(id, qsshd("PASSWORD"), LoginKind::Password, encoding);
}

std::shared_ptr<HostModel> SshdTermWorld::secondServerHost(const testing_support::PeerEnv& server,
                                                           const QString& id) {
    std::ifstream keys(server.get("DIR") + "/known_hosts");
    // Appended, so the first server's keys remain known as well. The second server must accept the
    // first fixture's user and password, which are used below.
    std::ofstream(knownHosts(), std::ios::app) << keys.rdbuf();
    return addHost(id, QString::fromStdString(server.get("HOST")), server.getInt("PORT"),
                   qsshd("USER"), qsshd("PASSWORD"), LoginKind::Password);
}

std::shared_ptr<HostModel> SshdTermWorld::keyHost(const QString& id, const QString& keyText,
                                                  std::optional<QString> passphrase) {
    const QString certificate = QStringLiteral("cert-") + id;
    addCertificate(certificate, keyText, std::move(passphrase));
    auto host = sshdHost(id, std::nullopt, LoginKind::PrivateKey);
    // Set on the record that came back, after `addHost` ran, so the host given to the service did
    // not yet name its certificate.
    host->certificateId = certificate;
    return host;
}

QString SshdTermWorld::fixtureFile(const std::string& name) const {
    std::ifstream in(sshd("DIR") + "/" + name, std::ios::binary);
    // The inner braces build a `std::string` from the two iterators, and its bytes are read as
    // UTF-8. A file that cannot be opened gives an empty text.
    return QString::fromStdString(
        {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

std::string SshdTermWorld::remoteFile(const std::string& name) const {
    // The process id keeps test processes that share the server's home folder apart: "out" in
    // process 4321 becomes "out-4321". The same name gives the same path throughout a run.
    return sshd("HOME_DIR") + "/" + name + "-" + std::to_string(getpid());
}
