/*
 * Lays out the terminal page and keeps it in step with the workspace state. Changes to the tabs,
 * the current keys or the side panel, and each divider drag, lead to _refresh(), which compares
 * what each pane and the status row show with the state and replaces only what no longer fits.
 * Replaced widgets are hidden at once and deleted later, because one of them may have caused the
 * change. The pane that last had the keyboard is kept in the shared state, so it outlives the
 * page.
 */
#include "view/desktop/term/term_page.h"

#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/logic/config/config_service_logic.h"
#include "core/term/term_logic.h"
#include "view/desktop/ai/ai_logic.h"
#include "view/desktop/term/pane_divider.h"
#include "view/desktop/term/quick_connect/quick_connect_placeholder.h"
#include "view/desktop/term/side_panel/side_panel.h"
#include "view/desktop/term/status/supervisory_control.h"
#include "view/desktop/term/tabs/term_tab.h"
#include "view/desktop/term/term_actions.h"
#include "view/desktop/term/term_widget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Takes a widget out of the page; it may be handling the event that led here (a key of
// its terminal, a click of its strip), so it goes once that is done.
void dropLater(QWidget* widget) {
    widget->hide();
    widget->deleteLater();
}

}  // namespace

TermPage::TermPage(QWidget* parent)
    : QWidget(parent),
      _logic(InstanceRegistry::findOrPut<TermLogic>()),
      _state(_logic->state),
      _column(new QVBoxLayout(this)),
      _workRow(new QHBoxLayout),
      _divider(new PaneDivider(this)),
      _sidePanel(new SidePanel(_state, this)) {
    InstanceRegistry::findOrPut<AiLogic>();
    InstanceRegistry::findOrPut<ConfigServiceLogic>();
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _workRow->setContentsMargins(0, 0, 0, 0);
    _workRow->setSpacing(0);
    // Stretch 1 gives the work row all the height that the status row below it leaves.
    _column->addLayout(_workRow, 1);
    for (int pane = 0; pane < 2; ++pane) {
        Pane& side = _panes[pane];
        side.column = new QWidget(this);
        side.column->setObjectName(QStringLiteral("termPane:%1").arg(pane));
        side.layout = new QVBoxLayout(side.column);
        side.layout->setContentsMargins(0, 0, 0, 0);
        side.layout->setSpacing(0);
        side.strip = new TermTab(pane, side.column);
        side.layout->addWidget(side.strip);
    }
    _workRow->addWidget(_panes[0].column);
    _workRow->addWidget(_divider);
    _workRow->addWidget(_panes[1].column);
    _workRow->addWidget(_sidePanel);
    connect(_divider, &PaneDivider::dragged, this, &TermPage::dragDivider);

    for (ObservableSignal* changes : std::initializer_list<ObservableSignal*>{
             &_state->leftTabs, &_state->rightTabs, &_state->leftCurrentKey,
             &_state->rightCurrentKey, &_state->rightPanelWidth, &_state->rightPanelType}) {
        connect(changes, &ObservableSignal::changed, this, &TermPage::_refresh);
    }
    connect(&mainThemeModel(), &ObservableSignal::changed, this, qOverload<>(&QWidget::update));
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { _noteKeyboardPane(now); });
    // The first call creates both bodies, which are null until now. _noteKeyboardPane() can
    // already be connected because it tests showsTerminal, still false, before it touches a body.
    _refresh();
}

void TermPage::_noteKeyboardPane(const QWidget* now) {
    for (int pane = 0; pane < 2; ++pane) {
        const Pane& side = _panes[pane];
        // Focus that goes to no widget, or to one outside both terminals, leaves the remembered
        // pane as it was.
        if (side.showsTerminal && now != nullptr && side.body->isAncestorOf(now)) {
            _state->keyboardPane = pane;
        }
    }
}

void TermPage::dragDivider(double dx) {
    // At least 1, so the division below never divides by zero.
    const double windowWidth = std::max(1, window()->width());
    // In a window 1000 wide a drag of 250 adds 250 / 1000 * 0.5 = 0.125, so the left share goes
    // from 0.5 to 0.625 and the right one to 0.375. Clamping the left share to 0.3 to 0.7 bounds
    // the right one too, since the two add up to 1.
    _leftRatio = std::clamp(_leftRatio + dx / windowWidth * 0.5, kMinimumShare, kMaximumShare);
    _rightRatio = 1 - _leftRatio;
    _refresh();
}

void TermPage::_refresh() {
    const bool split = !_state->rightTabs.isEmpty();
    _showBody(0);
    _showBody(1);
    _divider->setVisible(split);
    _panes[1].column->setVisible(split);
    // Stretch factors are whole numbers, so the shares are cut to percents: 0.625 and 0.375 become
    // 62 and 37. Only their proportion counts, so they need not add up to 100.
    _workRow->setStretchFactor(_panes[0].column, int(_leftRatio * 100));
    _workRow->setStretchFactor(_panes[1].column, int(_rightRatio * 100));
    _showStatusRow();
}

void TermPage::_showBody(int pane) {
    Pane& side = _panes[pane];
    const bool hasTab = _state->currentTab(pane) != nullptr;
    // A switch from one tab to another keeps the body, as the TermWidget inside follows the
    // current key itself. Only gaining or losing a current tab replaces it.
    if (side.body != nullptr && side.showsTerminal == hasTab) {
        return;
    }
    if (side.body != nullptr) {
        side.layout->removeWidget(side.body);
        dropLater(side.body);
    }
    // Must always match the type of the body made below: the casts to TermActions here and in
    // showEvent() rely on it.
    side.showsTerminal = hasTab;
    if (hasTab) {
        side.body = new TermActions(pane, side.column);
        side.body->setObjectName(QStringLiteral("termBody:%1").arg(pane));
    } else {
        side.body = new QuickConnectPlaceholder(side.column);
    }
    side.layout->addWidget(side.body, 1);
    side.body->show();
    // The pane's first tab has just become current.
    if (hasTab && isVisible()) {
        static_cast<TermActions*>(side.body)->termWidget()->takeKeyboard();
    }
}

void TermPage::showEvent(QShowEvent*) {
    // The page is built afresh at each visit: the pane that had the keyboard has it again,
    // the left one when that pane has no terminal now.
    const int pane = _panes[_state->keyboardPane].showsTerminal ? _state->keyboardPane : 0;
    if (_panes[pane].showsTerminal) {
        static_cast<TermActions*>(_panes[pane].body)->termWidget()->takeKeyboard();
    }
}

void TermPage::_showStatusRow() {
    const std::shared_ptr<TermModel> tab = _state->currentTab(0);
    // Compares the tab objects, not their ids. With neither a row nor a tab, both blocks below are
    // skipped and the row stays null.
    if (_statusRow != nullptr && _statusRow->tab == tab) {
        return;
    }
    if (_statusRow != nullptr) {
        _column->removeWidget(_statusRow);
        dropLater(_statusRow);
        // Cleared because the old row is deleted later; the next refresh must not compare against
        // it.
        _statusRow = nullptr;
    }
    if (tab) {
        _statusRow = new SupervisoryControl(tab, this);
        _column->addWidget(_statusRow);
        _statusRow->show();
    }
}

void TermPage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), currentAppTheme().scaffoldBackground);
}
