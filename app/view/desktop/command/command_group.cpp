/*
 * Lists the command groups and lets the user add, rename and delete them. The service's observable
 * list is the source of the rows: edits go to the service as detached tasks, and a change signal
 * from the list rebuilds every row. Adding and renaming share one dialog, told apart by whether a
 * group is passed. The name being typed lives in _pendingName, which is reset at each opening and
 * read on saving.
 */
#include "view/desktop/command/command_group.h"

#include "common/async_task.h"
#include "core/commands/command_logic.h"
#include "core/common/instance_registry.h"
#include "core/common/util/date_util.h"
#include "core/logic/command/command_service_logic.h"
#include "core/model/fields/record_id.h"
#include "view/common/overlays/dialog_card.h"
#include "view/desktop/command/checked_field.h"
#include "view/desktop/hosts/editor/editor_dialog.h"
#include "view/desktop/hosts/editor/record_rows.h"
#include "view/desktop/hosts/host_empty.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

CommandGroup::CommandGroup(QWidget* parent)
    : QWidget(parent),
      _commandServiceLogic(InstanceRegistry::findOrPut<CommandServiceLogic>()),
      _logic(InstanceRegistry::findOrPut<CommandLogic>()),
      _addButton(new QToolButton(this)),
      _list(nullptr),
      _rows(new QVBoxLayout),
      _empty(new HostEmpty(QStringLiteral(":/static/img/not_host.json"), kAnimationSize,
                           QStringLiteral("命令分组为空，请创建分组"), this)) {
    setObjectName(QStringLiteral("commandGroup"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    _addButton->setObjectName(QStringLiteral("addCommandGroupButton"));
    column->addLayout(recordHeader(QStringLiteral("分组列表"), _addButton, this));
    _list = recordList(_rows, this);
    column->addWidget(_list, 1);
    column->addWidget(_empty, 1);
    connect(_addButton, &QToolButton::clicked, this, [this] { _showCommandGroupDialog(nullptr); });
    connect(&_commandServiceLogic->state().commandGroups, &ObservableSignal::changed, this,
            &CommandGroup::_buildRows);
    // The signal tells only of later changes, so groups already loaded are shown by this call.
    _buildRows();
}

void CommandGroup::_buildRows() {
    const auto& groups = _commandServiceLogic->state().commandGroups.get();
    // Exactly one of the list and the empty notice is visible, so the two can share the same place
    // in the column.
    _list->setVisible(!groups.isEmpty());
    _empty->setVisible(groups.isEmpty());
    // The old rows go first; otherwise each change would add the whole list again below them.
    clearRows(_rows);
    for (const auto& group : groups) {
        RecordRow row = recordRow(QStringLiteral("commandGroupEntry"), group->id, group->name,
                                  QString(), _rows->parentWidget());
        connect(row.edit, &QToolButton::clicked, this,
                [this, group] { _showCommandGroupDialog(group); });
        connect(row.remove, &QToolButton::clicked, this, [this, id = group->id] { _delete(id); });
        // Inserted before the layout's last item, which stays at the end, so the rows keep the
        // order of the list.
        _rows->insertWidget(_rows->count() - 1, row.widget);
    }
}

// A null group means a new one: the field starts empty and the title says add instead of change.
void CommandGroup::_showCommandGroupDialog(std::shared_ptr<CommandGroupModel> group) {
    _pendingName = group ? group->name : QString();
    auto* field = new CheckedField(QStringLiteral("commandGroupNameField"),
                                   QStringLiteral("分组名称"), QStringLiteral("请输入分组名称"));
    field->edit()->setText(_pendingName);
    // Connected after the text is set; the starting value is already in _pendingName.
    connect(field->edit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { _pendingName = text; });
    auto* dialog = new EditorDialog(group ? QStringLiteral("修改分组") : QStringLiteral("添加分组"),
                                    field, QStringLiteral("保存"));
    dialog->setObjectName(QStringLiteral("commandGroupDialog"));
    connect(dialog, &EditorDialog::confirmed, this,
            [this, dialog, field, group] { _save(dialog, field, group); });
    EditorDialog::open(dialog);
}

void CommandGroup::_save(EditorDialog* dialog, CheckedField* field,
                         std::shared_ptr<CommandGroupModel> group) {
    // A refused name leaves the dialog open with the message under the field, and nothing has been
    // changed yet.
    if (!field->check()) {
        return;
    }
    if (group) {
        // An existing group is changed in place, so every holder of the pointer sees the new name
        // at once, before the update task has finished.
        group->name = _pendingName;
        runDetached(_commandServiceLogic->updateCommandGroup(group));
    } else {
        runDetached(_commandServiceLogic->addCommandGroup(
            std::make_shared<CommandGroupModel>(newRecordId(), _pendingName, getCurrentTimeStr())));
    }
    // The dialog closes without waiting for the detached task, so the outcome of the save is not
    // shown in it.
    dialog->dismiss();
}

// A group that still has commands is kept and the user is told why; the test comes first because
// deletion starts at once, with no question asked.
void CommandGroup::_delete(const QString& id) {
    if (!_commandServiceLogic->listCommandByGroupId(id).isEmpty()) {
        openDialogCard({QStringLiteral("删除失败"),
                        new QLabel(QStringLiteral("分组下存在命令，无法直接删除")),
                        {QStringLiteral("Ok")}});
        return;
    }
    runDetached(_commandServiceLogic->deleteCommandGroup(id));
}
