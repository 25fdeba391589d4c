#pragma once
// The port-forward dialog of one tab: the saved rules of the tab's host as cards with a
// delete button, and the form that adds a rule, stores it and starts it on the tab at once.
// A rule cannot be edited: it is deleted and added again. Ports must be integers from 1 to
// 65535; the add toast waits for the start and tells its outcome.
//
// Object names for finding the parts: tunnelLocalAddress, tunnelLocalPort,
// tunnelTargetAddress, tunnelTargetPort, tunnelRemark, tunnelTip, tunnelLocal,
// tunnelRemote, tunnelAdd, tunnelEmpty, tunnelCard:<uuid>, tunnelDelete:<uuid>.

#include "core/common/observable.h"

#include <QWidget>

#include <memory>
#include <utility>

class ForwardModel;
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
    std::pair<bool, bool> _selection{true, false};
    int _kind = 0;  // 0 local, 1 remote
    Observable<QString> _tip;
};

// Opens the dialog for the tab over the main window, 500 wide.
void showTunnelDialog(std::shared_ptr<TermModel> tab);
