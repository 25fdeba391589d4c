/*
 * Shows one of two command forms beside a menu and keeps the choice outside the widget. A click on
 * an entry only asks the shared logic to change its selected tab; the state's change signal then
 * leads to _showTab, which replaces the content and marks the entry. As the index lives in the
 * shared state, a newly built dialog opens on the tab it holds at that moment.
 */
#include "view/desktop/command/add_command.h"

#include "core/commands/command_logic.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "view/common/theme/surface_colors.h"
#include "view/desktop/command/command_group.h"
#include "view/desktop/command/command_info.h"
#include "view/desktop/hosts/editor/form_fields.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCommandMenuEntryHeight = 40;

}  // namespace

AddCommand::AddCommand(QWidget* parent)
    : QWidget(parent),
      _logic(InstanceRegistry::findOrPut<CommandLogic>()),
      _contentArea(new QVBoxLayout) {
    setObjectName(QStringLiteral("addCommand"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto* menu = new QWidget(this);
    menu->setFixedWidth(kMenuWidth);
    auto* menuColumn = new QVBoxLayout(menu);
    menuColumn->setContentsMargins(0, 0, 0, 0);
    menuColumn->setSpacing(4);
    _entries = {buildMenuItem(QStringLiteral("添加命令"), 0, menu),
                buildMenuItem(QStringLiteral("分组管理"), 1, menu)};
    for (QPushButton* entry : _entries) {
        menuColumn->addWidget(entry);
    }
    menuColumn->addStretch(1);
    row->addWidget(menu);
    _contentArea->setContentsMargins(0, 0, 0, 0);
    // The row takes ownership of this layout, which was created without a parent.
    row->addLayout(_contentArea, 1);
    connect(&_logic->state->addSelectedTab, &ObservableSignal::changed, this,
            &AddCommand::_showTab);
    // The signal reports only later changes, so the first tab is built by hand, after the entries
    // and the content area it uses exist.
    _showTab();
}

// The index is both the tab number written to the state and the suffix of the object name, and it
// has to match the entry's position in _entries, which _showTab compares with the selected tab.
QPushButton* AddCommand::buildMenuItem(const QString& title, int index, QWidget* menu) {
    auto* entry = new QPushButton(title, menu);
    entry->setObjectName(QStringLiteral("addCommandMenu%1").arg(index));
    entry->setFlat(true);
    entry->setFixedHeight(kCommandMenuEntryHeight);
    entry->setCursor(Qt::PointingHandCursor);
    connect(entry, &QPushButton::clicked, this,
            [this, index] { _logic->changeAddSelectedTab(index); });
    return entry;
}

void AddCommand::_showTab() {
    // Null on the first call, where delete does nothing. Later the old form goes first, and with
    // it any input held only in its widgets.
    delete _content;
    const int tab = _logic->state->addSelectedTab.get();
    if (tab == 1) {
        _content = new CommandGroup;
    } else {
        // Every index other than 1 lands here, so an unexpected value still yields a form, though
        // then no menu entry is marked.
        _content = new CommandInfo;
    }
    _contentArea->addWidget(_content);
    for (int i = 0; i < _entries.size(); ++i) {
        markMenuEntry(_entries[i], i == tab);
    }
}

void AddCommand::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(raisedSurface(currentAppTheme()));
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}
