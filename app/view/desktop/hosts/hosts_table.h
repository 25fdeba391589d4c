#pragma once
// The hosts table: the listed hosts with their ping, group and actions. A click on a row
// connects its host; the check boxes tick hosts for the floating "批量连接" button, which
// shows while any host is ticked; delete asks first.

#include <QWidget>

#include <memory>

class GroupServiceLogic;
class HostServiceLogic;
class HostsLogic;
class HostsTableView;
class QToolButton;

class HostsTable : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBatchButtonSize = 48;

    explicit HostsTable(QWidget* parent = nullptr);

    HostsTableView* view() const { return _view; }
    QToolButton* batchButton() const { return _batchButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void toggleTick(const QString& id);
    void editHost(const QString& id);
    void confirmDelete(const QString& id);
    void showBatchButton();
    void placeBatchButton();

    std::shared_ptr<HostServiceLogic> _hostService;
    std::shared_ptr<HostsLogic> _hostsLogic;
    std::shared_ptr<GroupServiceLogic> _groupService;
    HostsTableView* _view;
    QToolButton* _batchButton;
};
