#pragma once
// The host editor's "分组管理" tab: the stored host groups with their colours, deleted at
// once, added and edited in dialogs with a colour picker. The current colour belongs to one
// visit of the tab: it starts blue and carries over from dialog to dialog, so an add starts
// at the colour last picked or last opened for editing.

#include <QColor>
#include <QWidget>

#include <memory>

class GroupModel;
class GroupServiceLogic;
class QToolButton;
class QVBoxLayout;

class GroupsContent : public QWidget {
    Q_OBJECT
public:
    // The toolkit's standard blue.
    static inline const QColor kFirstColor = QColor::fromRgba(0xFF2196F3);

    explicit GroupsContent(QWidget* parent = nullptr);

    QColor currentColor() const { return _currentColor; }
    QToolButton* addButton() const { return _addButton; }

    void _showAddGroupDialog();
    void _showEditGroupDialog(const std::shared_ptr<GroupModel>& group);

private:
    void buildRows();

    std::shared_ptr<GroupServiceLogic> _groupServiceLogic;
    QColor _currentColor = kFirstColor;
    QToolButton* _addButton;
    QVBoxLayout* _rows;
};
