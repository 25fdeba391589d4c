/*
 * Shows the command store as a list of rows, with the groups as folders above them at the root.
 * Signals of the store and of the shared view state lead to _rebuild, which recreates the rows
 * from scratch; the handlers therefore change state or start a fetch and leave the display to
 * those signals. Dialogs get their command through the view state, so it is set before they are
 * opened. The constructor fetches nothing and draws what the store already holds. Deleting runs as
 * a coroutine on its own references, since the panel can go away before it ends.
 */
#include "view/desktop/command/command_page.h"

#include "common/async_task.h"
#include "common/ui_feedback.h"
#include "core/command_market/command_market_logic.h"
#include "core/commands/command_logic.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/http/api/command_market_api.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "view/common/icons/app_icons.h"
#include "view/common/plain_label.h"
#include "view/common/tinted_menu.h"
#include "view/desktop/command/command_dialogs.h"
#include "view/desktop/command/command_row.h"
#include "view/desktop/command/command_share.h"
#include "view/desktop/hosts/editor/record_rows.h"
#include "view/desktop/hosts/host_empty.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kFolderIconSize = 24;
constexpr qreal kCommandPanelRadius = 12;
const QColor kFolderBlue(0x21, 0x96, 0xF3);

// A row that answers a primary click.
class TapRow : public QWidget {
public:
    TapRow(QWidget* parent, std::function<void()> onTap)
        : QWidget(parent), _onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The position is relative to the row, so a press that is dragged off and released outside,
    // say at x = -3, does nothing. The callback may cause the row to be discarded, so it comes
    // last.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            _onTap();
        }
    }

private:
    std::function<void()> _onTap;
};

// The pixmap is made for the parent's pixel ratio at the time of the call, to be sharp on a scaled
// display; it is not made again if the ratio changes later.
QLabel* iconLabel(AppIcon icon, const QColor& color, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(iconPixmap(icon, color, size, parent->devicePixelRatioF()));
    return label;
}

}  // namespace

// Sets up the fixed parts once; what depends on the store or the open group is filled in by
// _rebuild.
CommandPage::CommandPage(QWidget* parent)
    : QWidget(parent),
      _commandServiceLogic(InstanceRegistry::findOrPut<CommandServiceLogic>()),
      _logic(InstanceRegistry::findOrPut<CommandLogic>()),
      _userServiceLogic(InstanceRegistry::findOrPut<UserServiceLogic>()),
      _commandMarketLogic(InstanceRegistry::findOrPut<CommandMarketLogic>()),
      _addButton(new QToolButton(this)),
      _backRow(nullptr),
      _backName(plainLabel(QString(), this)),
      _empty(new HostEmpty(QStringLiteral(":/static/img/normal_host.json"), kAnimationSize,
                           QStringLiteral("你还没有添加快捷命令"), this)),
      _listArea(new QWidget(this)),
      _groupRows(new QVBoxLayout),
      _commandRows(new QVBoxLayout) {
    setObjectName(QStringLiteral("commandPage"));
    const AppTheme theme = currentAppTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 12, 8, 8);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("快捷命令"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(theme.text.bodyLargeSize);
    titleFont.setBold(true);
    title->setFont(titleFont);
    header->addWidget(title, 1);
    _addButton->setObjectName(QStringLiteral("addCommandButton"));
    _addButton->setToolTip(QStringLiteral("创建命令"));
    _addButton->setIcon(coloredIcon(AppIcon::Add, theme.iconColor));
    _addButton->setAutoRaise(true);
    _addButton->setCursor(Qt::PointingHandCursor);
    connect(_addButton, &QToolButton::clicked, this, [this] {
        // CommandInfo reads editingCommand in its constructor and takes null as a new command.
        // Without the reset before opening, the command edited last would come up again.
        _logic->state->editingCommand.set(nullptr);
        _logic->changeAddSelectedTab(0);
        openAddCommand();
    });
    header->addWidget(_addButton);
    column->addLayout(header);

    // Id and name decide the header and the folders, while the fetch brings the root's commands
    // into the store. Both are needed to leave a group.
    _backRow = new TapRow(this, [this] {
        _logic->state->currentGroupId.set(kRootCommandGroupId);
        _logic->state->currentGroupName.set(QString());
        runDetached(_commandServiceLogic->fetchCommandByGroupId(kRootCommandGroupId));
    });
    _backRow->setObjectName(QStringLiteral("commandBackRow"));
    auto* back = new QHBoxLayout(_backRow);
    back->setContentsMargins(12, 4, 12, 4);
    back->setSpacing(12);
    back->addWidget(iconLabel(AppIcon::ArrowBack, theme.iconColor, kFolderIconSize, _backRow));
    auto* backText = new QVBoxLayout;
    backText->setSpacing(0);
    _backName->setParent(_backRow);
    _backName->setObjectName(QStringLiteral("commandGroupName"));
    backText->addWidget(_backName);
    auto* up = new QLabel(QStringLiteral("返回上一级"), _backRow);
    QPalette hint = up->palette();
    hint.setColor(QPalette::WindowText, theme.textField.hintColor);
    up->setPalette(hint);
    backText->addWidget(up);
    back->addLayout(backText, 1);
    column->addWidget(_backRow);

    column->addWidget(_empty, 1);

    auto* list = new QVBoxLayout(_listArea);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    _groupRows->setSpacing(0);
    list->addLayout(_groupRows);
    // The folders have a layout of their own above the command list, so clearing one kind of row
    // leaves the other alone.
    list->addWidget(recordList(_commandRows, _listArea), 1);
    column->addWidget(_listArea, 1);

    const CommandState& store = _commandServiceLogic->state();
    // Opening a group changes the id, the name and then the commands, so _rebuild can run several
    // times for one tap and must give a correct panel from any state in between. With this as the
    // context the connections end with the panel, while the state objects live on.
    for (const ObservableSignal* changes : std::initializer_list<const ObservableSignal*>{
             &store.commands, &store.commandGroups, &_logic->state->currentGroupId,
             &_logic->state->currentGroupName}) {
        connect(changes, &ObservableSignal::changed, this, &CommandPage::_rebuild);
    }
    _rebuild();
}

// _menu becomes null once the menu is deleted; the visibility test covers the time between its
// closing and its deletion.
QMenu* CommandPage::shownMenu() const {
    return _menu != nullptr && _menu->isVisible() ? _menu : nullptr;
}

// Derives the whole panel from the current state and keeps nothing from the run before, so it can
// be called at any time after construction.
void CommandPage::_rebuild() {
    const CommandState& store = _commandServiceLogic->state();
    const CommandViewState& view = *_logic->state;
    const bool atRoot = view.currentGroupId.get() == kRootCommandGroupId;
    _backRow->setVisible(!atRoot);
    _backName->setText(view.currentGroupName.get());
    // Groups count even inside a group: with one stored group and no commands, an opened group
    // shows a blank list under the back row, not the empty view.
    const bool empty = store.commandGroups.isEmpty() && store.commands.isEmpty();
    _empty->setVisible(empty);
    _listArea->setVisible(!empty);

    // Later: the tap that opens a group runs inside one of these rows.
    while (QLayoutItem* item = _groupRows->takeAt(0)) {
        // Deletion waits for the event loop, so the old row is hidden now; it would otherwise stay
        // visible among the new ones. The widget is used without a null test, so only widgets may
        // be put into _groupRows.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    if (atRoot) {
        for (const auto& group : store.commandGroups.get()) {
            auto* row = new TapRow(
                _listArea, [this, id = group->id, name = group->name] { _openGroup(id, name); });
            row->setObjectName(QStringLiteral("commandGroupRow"));
            row->setProperty("groupId", group->id);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(12, 8, 12, 8);
            line->setSpacing(12);
            line->addWidget(iconLabel(AppIcon::Folder, kFolderBlue, kFolderIconSize, row));
            line->addWidget(plainLabel(group->name, row), 1);
            _groupRows->addWidget(row);
        }
    }

    clearRows(_commandRows);
    for (const auto& command : store.commands.get()) {
        auto* row = new CommandRow(command, _commandRows->parentWidget());
        connect(row, &CommandRow::tapped, this, [this, command] {
            _logic->state->usingCommand.set(command);
            openUseCommand();
        });
        connect(row, &CommandRow::menuRequested, this,
                [this, command](QPoint at) { _commandClickPopUp(command, at); });
        // Rows go in before the layout's last item, which has to survive clearRows. With only that
        // item the count is 1 and the first row gets index 0, the next one index 1, which keeps
        // the store's order.
        _commandRows->insertWidget(_commandRows->count() - 1, row);
    }
}

// The strings are taken by value: setting the id can trigger _rebuild, which discards the row the
// tap came from.
void CommandPage::_openGroup(QString id, QString name) {
    _logic->state->currentGroupId.set(id);
    _logic->state->currentGroupName.set(name);
    runDetached(_commandServiceLogic->fetchCommandByGroupId(id));
}

// The actions hold the command by shared pointer, so it stays valid if the list is reloaded while
// the menu is open.
void CommandPage::_commandClickPopUp(const std::shared_ptr<CommandModel>& command,
                                     QPoint globalPosition) {
    // The window's own context, so the menu is not cut off at the panel's edge.
    _menu = createTintedMenu(window(), QStringLiteral("commandMenu"));
    QAction* edit =
        _menu->addAction(coloredIcon(AppIcon::Edit, kFolderBlue), QStringLiteral("编辑"));
    connect(edit, &QAction::triggered, this, [this, command] {
        // A command set here makes the form fill itself from it and save through an update instead
        // of adding a new one.
        _logic->state->editingCommand.set(command);
        _logic->changeAddSelectedTab(0);
        openAddCommand();
    });
    QAction* remove = _menu->addAction(coloredIcon(AppIcon::Delete, QColor(0xF4, 0x43, 0x36)),
                                       QStringLiteral("删除"));
    connect(remove, &QAction::triggered, this,
            [this, command] { runDetached(_deleteCommand(command)); });
    QAction* share = _menu->addAction(coloredIcon(AppIcon::Share, QColor(0x4C, 0xAF, 0x50)),
                                      QStringLiteral("分享命令市场"));
    connect(share, &QAction::triggered, this, [command] { shareConfirmDialog(command); });
    // popup returns at once, so the choice arrives later through the triggered connections.
    _menu->popup(globalPosition);
}

// The command is passed by value because a coroutine's reference parameter could dangle after the
// first suspension. Without a login nothing is deleted, neither in the store nor on the market.
QCoro::Task<> CommandPage::_deleteCommand(std::shared_ptr<CommandModel> command) {
    if (!_userServiceLogic->isLogin()) {
        showToastFlat(QStringLiteral("删除失败"), QStringLiteral("请先登录，再进行删除命令操作"),
                      ToastKind::Warning);
        co_return;
    }
    // The panel may close meanwhile; the services live on.
    const auto store = _commandServiceLogic;
    const auto view = _logic->state;
    const QString id = command->id;
    co_await store->deleteCommand(id);
    // Read only after the deletion, so the reload fits the group that is open by then.
    const QString groupId = view->currentGroupId.get();
    co_await store->fetchCommandByGroupId(groupId);
    // Comes last, so the list is up to date without waiting for the market's answer.
    co_await CommandMarketApi::unUseCommandMarket(id);
}

// The color is read on each paint, so a repaint picks up a changed theme, unlike the icons, which
// were colored when they were created.
void CommandPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(currentAppTheme().chip.background);
    painter.drawRoundedRect(QRectF(rect()), kCommandPanelRadius, kCommandPanelRadius);
}
