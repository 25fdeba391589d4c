#pragma once
// The restore dialog: the cloud backups of the signed-in account, one card each, with a
// download button that restores that backup, and "重置同步密码", which clears the sync
// password kept on this machine after an alert that only its button closes. Opening it
// fetches the list; until the fetch ends it shows the list fetched last time.

#include <QWidget>

#include <memory>

class ConfigServiceLogic;
class HostsLogic;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class CloudDownload : public QWidget {
    Q_OBJECT
public:
    static constexpr double kDialogWidth = 500;

    explicit CloudDownload(QWidget* parent = nullptr);

    QPushButton* resetButton() const { return _resetButton; }

private:
    void showClouds();

    std::shared_ptr<HostsLogic> _hostsLogic;
    std::shared_ptr<ConfigServiceLogic> _configService;
    QPushButton* _resetButton;
    QScrollArea* _scroll;
    QWidget* _cards;
    QVBoxLayout* _cardList;
};

// Shows the restore dialog in the blurred modal dialog, 500 pixels wide.
void openCloudDownload();
