/*
 * Opens, closes and switches terminal tabs kept in two maps of the shared state, one per pane, and
 * drives the side panel and side menu. A new tab enters its pane's map at once, then the opening
 * settings and the connect run as coroutines, and the outcome is announced by inserting the tab
 * into its map again. Membership of a map is what makes a tab open, so closing removes it there
 * before ending its connection. Coroutines hold their own pointers to the state and the tab, since
 * either may be dropped elsewhere during a wait.
 */
#include "core/term/term_logic.h"

#include "common/async_task.h"
#include "common/console.h"
#include "common/timer_source.h"
#include "core/common/instance_registry.h"
#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "core/term/term_connect.h"
#include "core/term/terminal_text.h"
#include "platform/ssh/ssh_client.h"

#include "vantle/terminal.h"
#include "vantle/ui/terminal_controller.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QPointer>
#include <QUuid>

#include <stdexcept>

namespace {

// How long a closing side panel is given before it reopens with other content.
constexpr std::chrono::milliseconds kPanelSwitchTime{400};

QString notFoundLine(const QString& id) {
    return QStringLiteral("Term with key %1 not found.").arg(id);
}

// A stored switch setting: nothing when it is not stored; any value but true or false
// stops the connect.
QCoro::Task<std::optional<bool>> readSwitch(std::shared_ptr<ConfigServiceLogic> configs,
                                            QString name) {
    QCoro::Task<std::shared_ptr<ConfigItem>> loading = configs->loadConfig(name);
    const std::shared_ptr<ConfigItem> item = co_await std::move(loading);
    if (!item) {
        co_return std::nullopt;
    }
    const std::optional<bool> value = item->boolValue();
    if (!value) {
        // Passes out through applyOpeningSettings and createTerm, so TermConnect::run is not
        // reached; the tab stays in its pane.
        throw std::runtime_error(
            QStringLiteral("The setting %1 is neither true nor false").arg(name).toStdString());
    }
    co_return value;
}

// The side panel and the side menu as the settings want them when the terminal page is
// about to show its first split-free layout.
QCoro::Task<> applyOpeningSettings(std::shared_ptr<TermState> state,
                                   std::shared_ptr<ConfigServiceLogic> configs,
                                   std::shared_ptr<IndexState> index) {
    const QString openPanel = QStringLiteral("term_auto_open_panel");
    QCoro::Task<std::optional<bool>> readingPanel = readSwitch(configs, openPanel);
    const std::optional<bool> panel = co_await std::move(readingPanel);
    // An unstored setting leaves the width as it is. The panel is applied before the menu setting
    // is read, so an unreadable menu setting does not undo it.
    if (panel) {
        state->rightPanelWidth.set(*panel ? kRightPanelOpenWidth : 0);
    }
    const QString closeMenu = QStringLiteral("term_auto_close_menu");
    QCoro::Task<std::optional<bool>> readingMenu = readSwitch(configs, closeMenu);
    const std::optional<bool> menu = co_await std::move(readingMenu);
    if (menu) {
        // The setting asks for closing, so true gives width 0, the reverse of the panel's switch
        // above.
        index->menuWidth.set(*menu ? 0 : kMenuOpenWidth);
    }
}

// Announces a change of the tab to the screens showing its pane; a tab closed meanwhile
// stays closed.
void publishTab(TermState& state, const std::shared_ptr<TermModel>& model) {
    // Inserting the same pointer under its own key is what notifies. Without the membership test,
    // a tab removed during its connect would be put back into the pane.
    if (state.leftTabs.contains(model->id)) {
        state.leftTabs.insert(model->id, model);
    } else if (state.rightTabs.contains(model->id)) {
        state.rightTabs.insert(model->id, model);
    }
}

}  // namespace

TermLogic::TermLogic()
    : state(std::make_shared<TermState>()),
      hostService(InstanceRegistry::findOrPut<HostServiceLogic>()),
      certificateService(InstanceRegistry::findOrPut<CertificateServiceLogic>()),
      configService(InstanceRegistry::findOrPut<ConfigServiceLogic>()),
      indexState(InstanceRegistry::findOrPut<IndexState>()),
      _dataWritten(std::make_unique<TermOutputEvents>()) {}

TermLogic::~TermLogic() {
    // The tabs are ended but not taken out, so the loop does not change the maps it walks.
    for (const auto* tabs : {&state->leftTabs, &state->rightTabs}) {
        for (const auto& [id, model] : tabs->entries()) {
            _endTab(*model);
        }
    }
}

std::shared_ptr<TermModel> TermLogic::_connectedTabOf(const QString& hostId) const {
    for (const auto* pane : {&state->leftTabs, &state->rightTabs}) {
        for (const auto& [key, tab] : pane->entries()) {
            // closeTerm asks for this after removing its own tab, whose client may still be
            // connected and would otherwise be found here. The left pane is searched first.
            if (!tab->isClosed() && tab->host->id == hostId && tab->sshClient &&
                tab->sshClient->isConnected()) {
                return tab;
            }
        }
    }
    return nullptr;
}

void TermLogic::_endTab(TermModel& model) {
    // Comes first: it marks the tab closed, stops its timer and drops the stream wiring and any
    // running connect before the connection goes. Client and session may both be null on a tab
    // that has not connected.
    model.close();
    if (model.sshClient) {
        model.sshClient->close();
    }
    if (model.sshSession) {
        model.sshSession->close();
    }
}

QCoro::Task<std::shared_ptr<TermModel>> TermLogic::createTerm(std::shared_ptr<HostModel> host,
                                                              PaneSide pane) {
    // Everything up to the first wait runs at once: the tab shows before any network wait.
    const std::shared_ptr<TermState> termState = state;
    // The random part keeps two tabs on one host apart, as copyTerm and splitTerm create them;
    // host id 7 with user root gives "<uuid>&&7_root".
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("&&") +
                       host->id + QStringLiteral("_") + host->username;
    // Set and stored before the connect, so a failed attempt counts as well; the storing is not
    // awaited.
    host->lastConnection =
        vesk::DateTime::fromMillisecondsSinceEpoch(QDateTime::currentMSecsSinceEpoch());
    runDetached(hostService->updateHost(host));
    printLine(host->toString());
    auto terminal = std::make_shared<vantle::Terminal>(TermModel::kMaxLines);
    writeTerminal(*terminal, QStringLiteral("Connected...\r\n"));
    auto model = std::make_shared<TermModel>(
        terminal, std::make_shared<vantle::TerminalController>(), host, id);
    // The tab goes in before its key becomes current, so whoever reacts to the key finds the tab.
    if (pane == PaneSide::Right) {
        termState->rightTabs.insert(id, model);
        termState->rightCurrentKey.set(id);
    } else {
        termState->leftTabs.insert(id, model);
        termState->leftCurrentKey.set(id);
    }
    // Turns null when this object and its events are destroyed. From the first wait on, the
    // coroutine uses only such locals and no members.
    const QPointer<TermOutputEvents> events(_dataWritten.get());

    // A tab just inserted on the right makes this false, so a split keeps the menu that splitTerm
    // has hidden.
    if (termState->rightTabs.isEmpty()) {
        QCoro::Task<> applying = applyOpeningSettings(termState, configService, indexState);
        co_await std::move(applying);
    }
    QCoro::Task<TermConnect::End> connecting =
        TermConnect::run(model, TermConnect::Road::First, events);
    const TermConnect::End end = co_await std::move(connecting);
    // The other two outcomes, a missing certificate and a tab closed meanwhile, leave no status
    // change to announce.
    if (end == TermConnect::End::Connected || end == TermConnect::End::Failed) {
        publishTab(*termState, model);
    }
    if (end == TermConnect::End::Connected) {
        // Starts the tab's forwards, probes and timer through startInfoTimer, which needs the
        // connection to be there.
        emit model->sessionStarted();
    }
    co_return model;
}

void TermLogic::closeTerm(const QString& id) {
    std::shared_ptr<TermModel> model = state->leftTabs.value(id);
    if (!model) {
        model = state->rightTabs.value(id);
    }
    if (!model) {
        printLine(notFoundLine(id));
        return;
    }
    try {
        state->leftTabs.remove(id);
        state->rightTabs.remove(id);
        // Must precede close(), which closes all forwards the tab still holds; with no other live
        // tab on the host they end with this one.
        if (const std::shared_ptr<TermModel> heir = _connectedTabOf(model->host->id)) {
            model->handForwardsTo(*heir);
        }
        model->close();
        if (model->sshClient) {
            model->sshClient->close();
        }
        printLine(QStringLiteral("SSH client for term %1 closed.").arg(id));
        if (model->sshSession) {
            model->sshSession->close();
        }
        printLine(QStringLiteral("SSH session for term %1 closed.").arg(id));
        printLine(QStringLiteral("Term with key %1 removed from terms.").arg(id));
    } catch (const std::exception& error) {
        printLine(QStringLiteral("Error while closing term %1: %2")
                      .arg(id, QString::fromUtf8(error.what())));
        // A pane's listener fails only after the tab has left that pane; the tab and its
        // connection still end, as a close that went through would leave them.
        _endTab(*model);
    }
    // With tabs A, B and C and B current, closing B makes A current, while closing C leaves B. An
    // emptied pane keeps the old key.
    if (state->leftCurrentKey.get() == id && !state->leftTabs.isEmpty()) {
        state->leftCurrentKey.set(state->leftTabs.keys().first());
    }
}

void TermLogic::closeOtherTerms(const QString& id) {
    // A copy of the keys, because closeTerm removes from the map during the loop. If A is current
    // and C is kept, closing A moves to B and closing B moves to C.
    const QList<QString> keys = state->leftTabs.keys();
    for (const QString& key : keys) {
        if (key != id) {
            closeTerm(key);
        }
    }
}

std::shared_ptr<TermModel> TermLogic::_leftTab(const QString& id) const {
    std::shared_ptr<TermModel> model = state->leftTabs.value(id);
    if (!model) {
        printLine(notFoundLine(id));
    }
    return model;
}

void TermLogic::copyTerm(const QString& id) {
    if (const auto model = _leftTab(id)) {
        runDetached(createTerm(model->host, PaneSide::Left));
    }
}

void TermLogic::copyIp(const QString& id) {
    if (const auto model = _leftTab(id)) {
        QGuiApplication::clipboard()->setText(model->host->ipAddress);
    }
}

void TermLogic::splitTerm(const QString& id) {
    if (const auto model = _leftTab(id)) {
        indexState->menuWidth.set(0);
        runDetached(createTerm(model->host, PaneSide::Right));
    }
}

void TermLogic::_switchBy(int step, const QString& line) {
    const QList<QString> keys = state->leftTabs.keys();
    if (keys.isEmpty()) {
        printLine(QStringLiteral("No terms available to switch."));
        return;
    }
    const qsizetype count = keys.size();
    const qsizetype current = keys.indexOf(state->leftCurrentKey.get());
    // Adding count before the second remainder handles C++'s negative remainders: with 3 tabs,
    // stepping back from index 0 gives -1, then 2, the last tab. A current key not in the pane
    // counts as -1, so a step forward lands on the first.
    const QString next = keys.at(((current + step) % count + count) % count);
    state->leftCurrentKey.set(next);
    printLine(line + next);
}

void TermLogic::switchToNextTerm() {
    _switchBy(1, QStringLiteral("Switched to next term: "));
}

void TermLogic::switchToPreviousTerm() {
    _switchBy(-1, QStringLiteral("Switched to previous term: "));
}

void TermLogic::openRight(PanelKind type) {
    Observable<double>& width = state->rightPanelWidth;
    Observable<PanelKind>& kind = state->rightPanelType;
    if (type == kind.get()) {
        width.set(width.get() == kRightPanelOpenWidth ? 0 : kRightPanelOpenWidth);
        return;
    }
    if (width.get() == 0) {
        // The kind is set while the panel is still shut, so it opens with the right content.
        kind.set(type);
        width.set(kRightPanelOpenWidth);
        return;
    }
    // The old kind stays set until the timer fires. Asking for the new kind again within that time
    // finds width 0 and opens it at once; the timer then sets the same values again.
    width.set(0);
    // Not cancelled by later calls: each call acts on the state as it then is.
    TimerSource::singleShot(kPanelSwitchTime, &width, [termState = state, type] {
        termState->rightPanelType.set(type);
        termState->rightPanelWidth.set(kRightPanelOpenWidth);
    });
}
