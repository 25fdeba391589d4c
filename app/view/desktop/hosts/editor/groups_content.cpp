/*
 * Shows the stored groups with a colour dot and has them added, edited and deleted by the group
 * service. buildRows redraws the list when the service's groups signal a change, so the handlers
 * do not update the rows. Both dialogs share _currentColor: the picker writes it as the user
 * picks, and confirm reads it back when it fills the GroupModel.
 */
#include "view/desktop/hosts/editor/groups_content.h"

#include "common/async_task.h"
#include "common/console.h"
#include "core/common/instance_registry.h"
#include "core/common/util/color_util.h"
#include "core/logic/group/group_service_logic.h"
#include "view/common/form/color_dot.h"
#include "view/common/form/color_picker.h"
#include "view/common/theme/named_colors.h"
#include "view/desktop/hosts/editor/editor_dialog.h"
#include "view/desktop/hosts/editor/form_fields.h"
#include "view/desktop/hosts/editor/record_rows.h"

#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace {

constexpr int kGroupCircleSize = 30;

// A stored colour that is not eight hexadecimal digits draws grey.
QColor storedGroupColor(const QString& text) {
    return parseArgbText(text).value_or(NamedColors::grey);
}

// The body of both dialogs: the name field over the picker.
QWidget* groupDialogBody(const QString& name, ColorPicker* picker, QLineEdit** nameField) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* edit = new QLineEdit(name);
    edit->setObjectName(QStringLiteral("groupNameField"));
    column->addWidget(labelled(QStringLiteral("分组名称"), edit, body));
    // The caller makes the picker, as it needs it for its colorChanged connection; the body owns
    // it from here on.
    picker->setParent(body);
    column->addWidget(picker);
    *nameField = edit;
    return body;
}

}  // namespace

GroupsContent::GroupsContent(QWidget* parent)
    : QWidget(parent),
      _groupServiceLogic(InstanceRegistry::findOrPut<GroupServiceLogic>()),
      _addButton(new QToolButton(this)),
      _rows(new QVBoxLayout) {
    setObjectName(QStringLiteral("groupsContent"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    _addButton->setObjectName(QStringLiteral("addGroupButton"));
    column->addLayout(recordHeader(QStringLiteral("分组管理"), _addButton, this));
    column->addWidget(recordList(_rows, this), 1);
    connect(_addButton, &QToolButton::clicked, this, &GroupsContent::_showAddGroupDialog);
    connect(&_groupServiceLogic->state().groups, &ObservableSignal::changed, this,
            &GroupsContent::buildRows);
    // Comes after recordList, which puts the stretch into _rows and gives it the parent widget the
    // rows are created under.
    buildRows();
}

void GroupsContent::buildRows() {
    clearRows(_rows);
    for (const auto& group : _groupServiceLogic->state().groups.get()) {
        RecordRow row = recordRow(QStringLiteral("groupRow"), group->id, group->name, QString(),
                                  _rows->parentWidget());
        // Index 0 puts the dot to the left of the title that recordRow has already laid out.
        row.layout->insertWidget(0, new ColorDot(storedGroupColor(group->color), kGroupCircleSize,
                                                 QStringLiteral("groupDot"), row.widget));
        connect(row.edit, &QToolButton::clicked, this,
                [this, group] { _showEditGroupDialog(group); });
        connect(row.remove, &QToolButton::clicked, this,
                [this, id = group->id] { runDetached(_groupServiceLogic->deleteGroup(id)); });
        // Inserting before the closing stretch keeps the order of the list: with no rows yet
        // count() is 1, and the first row goes to index 0.
        _rows->insertWidget(_rows->count() - 1, row.widget);
    }
}

void GroupsContent::_showAddGroupDialog() {
    auto* picker = new ColorPicker(_currentColor, true);
    QLineEdit* nameField = nullptr;
    auto* dialog =
        new EditorDialog(QStringLiteral("添加分组"), groupDialogBody(QString(), picker, &nameField),
                         QStringLiteral("添加"));
    // The colour is written at the pick and not at confirm, so a cancelled dialog also leaves its
    // colour for the next add.
    connect(picker, &ColorPicker::colorChanged, this, [this](const QColor& color) {
        _currentColor = color;
        update();
    });
    // The tab is the context because the handler reads _currentColor; the connection ends with the
    // tab as well as with the dialog.
    connect(dialog, &EditorDialog::confirmed, this, [this, dialog, nameField] {
        auto group =
            std::make_shared<GroupModel>(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                         nameField->text(), argbText(_currentColor));
        printLine(group->name + QStringLiteral("   ") + group->color);
        runDetached(_groupServiceLogic->addGroup(group));
        dialog->dismiss();
    });
    EditorDialog::open(dialog);
}

void GroupsContent::_showEditGroupDialog(const std::shared_ptr<GroupModel>& group) {
    // Set on opening, so that a confirm without a pick has the group's own colour to write; an
    // unreadable one makes this grey.
    _currentColor = storedGroupColor(group->color);
    auto* picker = new ColorPicker(_currentColor, false);
    QLineEdit* nameField = nullptr;
    auto* dialog =
        new EditorDialog(QStringLiteral("编辑分组"),
                         groupDialogBody(group->name, picker, &nameField), QStringLiteral("保存"));
    // A colour that does not read stays as stored until one is picked.
    auto picked = std::make_shared<bool>(false);
    // The flag is shared by this handler and the confirm handler, both of which run after this
    // method has returned.
    connect(picker, &ColorPicker::colorChanged, this, [this, picked](const QColor& color) {
        _currentColor = color;
        *picked = true;
        update();
    });
    connect(dialog, &EditorDialog::confirmed, this, [this, dialog, nameField, group, picked] {
        group->name = nameField->text();
        // A stored "blue" does not parse: it is drawn grey, and saving just a new name keeps
        // "blue". Once a colour is picked, or when the stored one parses, _currentColor is written
        // as text.
        if (*picked || parseArgbText(group->color)) {
            group->color = argbText(_currentColor);
        }
        runDetached(_groupServiceLogic->updateGroup(group));
        dialog->dismiss();
    });
    EditorDialog::open(dialog);
}
