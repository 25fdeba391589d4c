#pragma once
// The host editor's controller. Unlike the other controllers it lives only as long as its
// dialog: the dialog registers a fresh one when it opens and removes it however it closes,
// so every opening starts from an empty form. A save that is still writing when the dialog
// goes keeps this controller and its form alive until it ends.

#include "core/common/observable.h"
#include "core/hosts/add_state.h"

#include <QCoroTask>

#include <memory>

class CertificateServiceLogic;
class GroupServiceLogic;
class HostServiceLogic;

class AddLogic : public std::enable_shared_from_this<AddLogic> {
public:
    // The tabs of `selectedTab`; 2 is the menu's divider.
    static constexpr int kBasicInfoTab = 0;
    static constexpr int kTermTab = 1;
    static constexpr int kGroupsTab = 3;
    static constexpr int kCertificateTab = 4;

    // Registers the host, group and key services when they are missing.
    AddLogic();

    void changeTab(int index);

    // For a stored host (`hostId` names one), replaces the basic fields and the shown
    // encoding by the host's; the picked encoding and a group picked during this opening
    // stay (a return to the basic tab must not undo the user's choice of group). Nothing
    // happens for a new host.
    void fillFromHost();
    // The user's choice of group on the basic tab.
    void pickGroup(const QString& id);

    // Checks the form and stores the host: true once it is stored, false when a check
    // refused it (with a toast) or a save is already running. With `connect`, the new or
    // updated host is then opened in a terminal tab. A failure of the store raises.
    QCoro::Task<bool> saveHost(bool connect);

    const std::shared_ptr<AddState> state;
    Observable<int> selectedTab{kBasicInfoTab};
    // True while a save runs; the save buttons are disabled meanwhile.
    Observable<bool> saving{false};

    const std::shared_ptr<HostServiceLogic> hostServiceLogic;
    const std::shared_ptr<GroupServiceLogic> groupServiceLogic;
    const std::shared_ptr<CertificateServiceLogic> certificateServiceLogic;

private:
    bool _groupPicked = false;
};
