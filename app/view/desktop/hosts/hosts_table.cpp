/*
 * Joins the table view, its model and the floating button, and turns the view's signals into
 * actions. The view reports clicks by host id, so the handlers do not depend on row numbers, which
 * change when the model is rebuilt. Ticks live in the shared selectedHosts map: toggleTick changes
 * it, and its signal updates both the model's check boxes and the button. Deleting runs as a
 * coroutine that waits for the user's answer.
 */
#include "view/desktop/hosts/hosts_table.h"

#include "common/async_task.h"
#include "common/ui_feedback.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/hosts/hosts_logic.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "view/common/icons/app_icons.h"
#include "view/desktop/hosts/host_editor_road.h"
#include "view/desktop/hosts/hosts_header_view.h"
#include "view/desktop/hosts/hosts_table_model.h"
#include "view/desktop/hosts/hosts_table_view.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kBatchButtonMargin = 24;

// Both arguments are held by value, so they last while the question is open, even if the table
// goes or its rows change in the meantime.
QCoro::Task<> deleteAfterConfirming(std::shared_ptr<HostServiceLogic> hostService, QString id) {
    QCoro::Task<bool> asking = UiFeedback::current().confirm(
        QStringLiteral("删除主机"), QStringLiteral("是否确定删除主机 ?"), QStringLiteral("确定"),
        QStringLiteral("取消"), AcceptStyle::Danger);
    const bool confirmed = co_await std::move(asking);
    if (confirmed) {
        // Started without waiting: this coroutine ends while the deletion may still be running.
        runDetached(hostService->deleteHost(id));
    }
}

}  // namespace

// The model is built from the three services, so they must stay declared before _view.
HostsTable::HostsTable(QWidget* parent)
    : QWidget(parent),
      _hostService(InstanceRegistry::findOrPut<HostServiceLogic>()),
      _hostsLogic(InstanceRegistry::findOrPut<HostsLogic>()),
      _groupService(InstanceRegistry::findOrPut<GroupServiceLogic>()),
      _view(new HostsTableView(new HostsTableModel(_hostsLogic, _hostService, _groupService, this),
                               this)),
      _batchButton(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_view);

    const AppTheme theme = currentAppTheme();
    _batchButton->setObjectName(QStringLiteral("batchConnectButton"));
    _batchButton->setToolTip(QStringLiteral("批量连接"));
    _batchButton->setIcon(coloredIcon(AppIcon::Flash, theme.floatingActionButton.foreground));
    _batchButton->setIconSize(QSize(22, 22));
    _batchButton->setFixedSize(kBatchButtonSize, kBatchButtonSize);
    _batchButton->setCursor(Qt::PointingHandCursor);
    // A radius of half the size, 48 / 2 = 24, makes the square button a circle.
    _batchButton->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; "
                                               "border-radius: %2px; }")
                                    .arg(theme.floatingActionButton.background.name())
                                    .arg(kBatchButtonSize / 2));

    connect(_view, &HostsTableView::rowClicked, this,
            [this](const QString& id) { _hostsLogic->newConnectTerm(id); });
    connect(_view, &HostsTableView::tickClicked, this, &HostsTable::toggleTick);
    connect(_view, &HostsTableView::editClicked, this, &HostsTable::editHost);
    connect(_view, &HostsTableView::deleteClicked, this, &HostsTable::confirmDelete);
    // Clearing the answers is all a refresh needs: the model forgets which pings it started and
    // has the column repainted, and painting a row asks for its ping again.
    connect(_view->hostsHeader(), &HostsHeaderView::refreshRequested, this,
            [this] { _hostsLogic->state->pings.clear(); });
    connect(_batchButton, &QToolButton::clicked, this,
            [this] { _hostsLogic->connectSelectedHosts(); });
    connect(&_hostsLogic->state->selectedHosts, &ObservableSignal::changed, this,
            &HostsTable::showBatchButton);
    // Hosts may already be ticked in the shared state, so the button cannot wait for the first
    // change.
    showBatchButton();
}

void HostsTable::toggleTick(const QString& id) {
    ObservableMap<QString, bool>& selected = _hostsLogic->state->selectedHosts;
    // A tick is the presence of the id in the map, so unticking removes the entry instead of
    // storing false. remove tells whether there was one; if not, the click was a tick.
    if (!selected.remove(id)) {
        selected.insert(id, true);
    }
}

void HostsTable::editHost(const QString& id) {
    // The host may be gone by now. Passing null on would open the editor for a new host, so
    // nothing is opened instead.
    if (const std::shared_ptr<HostModel> host = _hostService->getHostById(id)) {
        openHostEditor(host);
    }
}

void HostsTable::confirmDelete(const QString& id) {
    runDetached(deleteAfterConfirming(_hostService, id));
}

void HostsTable::showBatchButton() {
    _batchButton->setVisible(!_hostsLogic->state->selectedHosts.isEmpty());
    // The view is a sibling that fills the same area, so the button must lie above it to be seen
    // and clicked.
    _batchButton->raise();
}

void HostsTable::resizeEvent(QResizeEvent*) {
    placeBatchButton();
}

void HostsTable::placeBatchButton() {
    // The button is in no layout and has to be placed again at each resize. In a table of 1000 by
    // 600 it goes to 1000 - 48 - 24 = 928 and 600 - 48 - 24 = 528.
    _batchButton->move(width() - kBatchButtonSize - kBatchButtonMargin,
                       height() - kBatchButtonSize - kBatchButtonMargin);
}
