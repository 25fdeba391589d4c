/*
 * Keeps a list of editable rows in step with the note group store and sends renames and deletions
 * back to it. A change of the store's observable list reaches GroupRows, which either refreshes
 * the texts or builds new rows; an edit goes the other way, from the field to the group record to
 * a detached store task. The rows hold ids, so the group is looked up again at each edit.
 * showEditGroupsDialog puts the rows in a scroll area and hands that to a dialog card.
 */
#include "view/desktop/notes/edit_groups_dialog.h"

#include "common/async_task.h"
#include "common/ui_feedback.h"
#include "core/common/theme/custom_app_theme.h"
#include "view/common/icons/app_icons.h"
#include "view/common/overlays/dialog_card.h"
#include "view/desktop/notes/notes_logic.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The arguments are taken by value because the task goes on after the click handler returns, and
// the logic must live across both waits.
QCoro::Task<> deleteGroupUnlessUsed(std::shared_ptr<NotesLogic> logic, QString groupId) {
    const bool used = co_await logic->notesServiceLogic->hasNotesInGroup(groupId);
    if (used) {
        UiFeedback::current().showSnackBar(QStringLiteral("错误"),
                                           QStringLiteral("分组中还有笔记，无法删除"));
        co_return;
    }
    co_await logic->noteGroupsServiceLogic->deleteGroup(groupId);
}

// The rows of the list, kept in step with the group store's list.
class GroupRows : public QWidget {
public:
    explicit GroupRows(std::shared_ptr<NotesLogic> logic) : _logic(std::move(logic)) {
        _layout = new QVBoxLayout(this);
        _layout->setContentsMargins(0, 0, 0, 0);
        _layout->setSpacing(8);
        _layout->addStretch();
        connect(&_logic->noteGroupsServiceLogic->state().noteGroups, &ObservableSignal::changed,
                this, &GroupRows::follow);
        follow();
    }

private:
    // The same groups keep their rows (and the field being typed in); the fields show the
    // stored names again. Other changes build the rows anew.
    void follow() {
        const auto& groups = _logic->noteGroupsServiceLogic->state().noteGroups.get();
        QStringList ids;
        for (const auto& group : groups) {
            ids.append(group->id);
        }
        // Order counts too: the same groups in another order are rebuilt, since _ids, _fields and
        // _rows are matched by index.
        if (ids != _ids) {
            rebuild(groups);
            return;
        }
        for (int i = 0; i < groups.size(); ++i) {
            // After a rename from this field the texts already agree, so setText is skipped and
            // the cursor stays where the user types.
            if (_fields[i]->text() != groups[i]->name) {
                // Without the blocker textChanged would run rename and store the name that has
                // just come from the store.
                const QSignalBlocker quiet(_fields[i]);
                _fields[i]->setText(groups[i]->name);
            }
        }
    }

    void rebuild(const QList<std::shared_ptr<NoteGroupModel>>& groups) {
        // deleteLater, since the rebuild may be set off by a signal of one of these rows, such as
        // its delete button's click.
        for (QWidget* row : _rows) {
            row->deleteLater();
        }
        _rows.clear();
        _fields.clear();
        _ids.clear();
        const QColor iconColor = currentAppTheme().iconColor;
        for (const auto& group : groups) {
            auto* row = new QWidget(this);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            auto* field = new QLineEdit(group->name, row);
            field->setObjectName(QStringLiteral("groupNameField"));
            auto* remove = new QToolButton(row);
            remove->setObjectName(QStringLiteral("groupDelete"));
            remove->setIcon(coloredIcon(AppIcon::Delete, iconColor, 20));
            remove->setAutoRaise(true);
            remove->setCursor(Qt::PointingHandCursor);
            line->addWidget(field, 1);
            line->addWidget(remove);
            const QString id = group->id;
            const auto logic = _logic;
            const auto rename = [logic, id](const QString& text) {
                // A group gone from the store gives null, and a late edit of its row is then
                // dropped.
                const auto stored = logic->noteGroupsServiceLogic->getGroupById(id);
                if (text.isEmpty() || !stored) {
                    return;
                }
                stored->name = text;
                runDetached(logic->noteGroupsServiceLogic->updateGroup(stored));
            };
            connect(field, &QLineEdit::textChanged, this, rename);
            connect(field, &QLineEdit::returnPressed, this,
                    [field, rename] { rename(field->text()); });
            connect(remove, &QToolButton::clicked, this,
                    [logic, id] { runDetached(deleteGroupUnlessUsed(logic, id)); });
            // The stretch stays last and keeps the rows at the top: with only the stretch, count
            // is 1 and the first row goes in at 0.
            _layout->insertWidget(_layout->count() - 1, row);
            _rows.append(row);
            _fields.append(field);
            _ids.append(id);
        }
    }

    std::shared_ptr<NotesLogic> _logic;
    QVBoxLayout* _layout;
    QList<QWidget*> _rows;
    QList<QLineEdit*> _fields;
    QStringList _ids;
};

}  // namespace

void showEditGroupsDialog(std::shared_ptr<NotesLogic> logic) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("editGroupsList"));
    scroll->setFixedSize(300, 500);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(new GroupRows(std::move(logic)));
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget turns the background fill on, so it has to be turned off after that call for the
    // card's surface to show through.
    scroll->widget()->setAutoFillBackground(false);
    DialogContent content;
    content.title = QStringLiteral("分组管理");
    content.body = scroll;
    content.surface = currentAppTheme().scaffoldBackground;
    openDialogCard(std::move(content));
}
