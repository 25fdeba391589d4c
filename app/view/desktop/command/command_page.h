#pragma once
// The quick-command panel, the terminal page's side panel of kind 2: the saved commands of
// the open group (and at the root the groups as folders above them), the road to the
// command editor, the send dialog, deleting a command and sharing it to the market. It
// shows the store's list as it is and reloads it only after its own changes.

#include <QCoroTask>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>

class CommandLogic;
class CommandMarketLogic;
class CommandModel;
class CommandServiceLogic;
class HostEmpty;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;
class UserServiceLogic;

class CommandPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnimationSize = 200;

    explicit CommandPage(QWidget* parent = nullptr);

    QToolButton* addButton() const { return _addButton; }
    QWidget* backRow() const { return _backRow; }
    HostEmpty* emptyView() const { return _empty; }
    // The menu opened last, while it is open.
    QMenu* shownMenu() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _rebuild();
    void _openGroup(QString id, QString name);
    void _commandClickPopUp(const std::shared_ptr<CommandModel>& command, QPoint globalPosition);
    QCoro::Task<> _deleteCommand(std::shared_ptr<CommandModel> command);

    const std::shared_ptr<CommandServiceLogic> _commandServiceLogic;
    const std::shared_ptr<CommandLogic> _logic;
    const std::shared_ptr<UserServiceLogic> _userServiceLogic;
    const std::shared_ptr<CommandMarketLogic> _commandMarketLogic;
    QToolButton* _addButton;
    QWidget* _backRow;
    QLabel* _backName;
    HostEmpty* _empty;
    QWidget* _listArea;
    QVBoxLayout* _groupRows;
    QVBoxLayout* _commandRows;
    // The menu deletes itself when it closes.
    QPointer<QMenu> _menu;
};
