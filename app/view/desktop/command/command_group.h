#pragma once
// The command editor's tab "分组管理": the stored command groups with add, rename and
// delete. The default group "0" is no stored group and is not listed. A group is deleted
// only while no stored command is in it.

#include <QWidget>

#include <memory>

class CommandGroupModel;
class CommandLogic;
class CommandServiceLogic;
class CheckedField;
class EditorDialog;
class HostEmpty;
class QToolButton;
class QVBoxLayout;

class CommandGroup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnimationSize = 200;

    explicit CommandGroup(QWidget* parent = nullptr);

    QToolButton* addButton() const { return _addButton; }
    HostEmpty* emptyView() const { return _empty; }

private:
    void _buildRows();
    // Nothing: the add dialog; a group: its rename dialog.
    void _showCommandGroupDialog(std::shared_ptr<CommandGroupModel> group);
    void _save(EditorDialog* dialog, CheckedField* field, std::shared_ptr<CommandGroupModel> group);
    void _delete(const QString& id);

    const std::shared_ptr<CommandServiceLogic> _commandServiceLogic;
    const std::shared_ptr<CommandLogic> _logic;
    QString _pendingName;
    QToolButton* _addButton;
    QWidget* _list;
    QVBoxLayout* _rows;
    HostEmpty* _empty;
};
