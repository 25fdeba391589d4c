#pragma once
// The hosts page, the program's home screen (route "/hosts" and every route the table does
// not know): the title, the cloud row (the auto-sync switch, "同步至云端" and "从云端下载"),
// the search bar with "添加主机", and the hosts table, or the empty view while no host is
// stored whatever the filter says.

#include <QWidget>

#include <memory>

class ConfigServiceLogic;
class HostEmpty;
class HostServiceLogic;
class HostsLogic;
class HostsTable;
class QLabel;
class QPushButton;
class QStackedWidget;
class SearchBar;
class SyncSwitch;

class HostsPage : public QWidget {
    Q_OBJECT
public:
    explicit HostsPage(QWidget* parent = nullptr);

    SyncSwitch* syncSwitch() const { return _syncSwitch; }
    QPushButton* uploadLink() const { return _uploadLink; }
    QPushButton* downloadLink() const { return _downloadLink; }
    QPushButton* addButton() const { return _addButton; }
    SearchBar* searchBar() const { return _searchBar; }
    HostsTable* table() const { return _table; }
    HostEmpty* empty() const { return _empty; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildCloudRow();
    void showTableOrEmpty();
    void onOpenSyncChanged();

    std::shared_ptr<HostsLogic> _hostsLogic;
    std::shared_ptr<HostServiceLogic> _hostService;
    std::shared_ptr<ConfigServiceLogic> _configService;
    // The auto-sync toast shows at most twice per showing of the page.
    int _syncToastCount = 0;
    QLabel* _title;
    SyncSwitch* _syncSwitch = nullptr;
    QPushButton* _uploadLink = nullptr;
    QPushButton* _downloadLink = nullptr;
    QPushButton* _addButton;
    SearchBar* _searchBar;
    QStackedWidget* _content;
    HostsTable* _table;
    HostEmpty* _empty;
};
