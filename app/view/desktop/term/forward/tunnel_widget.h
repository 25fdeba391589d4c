#pragma once
// The port-forward dialog of one tab: the saved rules of the tab's host as cards with a
// delete button, and the form that adds a rule, stores it and starts it on the tab at once.
// A rule cannot be edited: it is deleted and added again. Ports must be integers from 1 to
// 65535; the add toast waits for the start and tells its outcome. Each card says whether its
// rule listens on one of the host's tabs, and why not where a start failed.
//
// Object names for finding the parts: tunnelLocalAddress, tunnelLocalPort,
// tunnelTargetAddress, tunnelTargetPort, tunnelRemark, tunnelTip, tunnelLocal,
// tunnelRemote, tunnelAdd, tunnelEmpty, tunnelCard:<uuid>, tunnelState:<uuid>,
// tunnelDelete:<uuid>.

#include "core/common/observable.h"

#include <QHash>
#include <QWidget>

#include <memory>
#include <utility>

class ForwardModel;
struct ForwardStatus;
class ForwardServiceLogic;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TermModel;

class TunnelWidget : public QWidget {
    Q_OBJECT
public:
    explicit TunnelWidget(std::shared_ptr<TermModel> tab, QWidget* parent = nullptr);
    ~TunnelWidget() override;

    const std::shared_ptr<TermModel> tab;

private:
    QWidget* _buildForm();
    void _buildList();
    QWidget* _card(const ForwardModel& rule, int position);
    // The state line of each card, in place: the cards stay while their rules do.
    void _showStatuses();
    void _updateTips();
    void _setKind(int kind);
    void _add();

    const std::shared_ptr<ForwardServiceLogic> _forwardService;
    QLineEdit* _localAddress = nullptr;
    QLineEdit* _localPort = nullptr;
    QLineEdit* _targetAddress = nullptr;
    QLineEdit* _targetPort = nullptr;
    QLineEdit* _remark = nullptr;
    QLabel* _tipLabel = nullptr;
    QPushButton* _localButton = nullptr;
    QPushButton* _remoteButton = nullptr;
    QScrollArea* _listArea = nullptr;
    QVBoxLayout* _listColumn = nullptr;
    QHash<QString, QLabel*> _stateLabels;
    std::pair<bool, bool> _selection{true, false};
    int _kind = 0;  // 0 local, 1 remote
    Observable<QString> _tip;
};

// The words for whether a rule listens, with the reason where its start failed.
QString forwardStatusText(const ForwardStatus& status);

// Opens the dialog for the tab over the main window, 500 wide.
void showTunnelDialog(std::shared_ptr<TermModel> tab);
