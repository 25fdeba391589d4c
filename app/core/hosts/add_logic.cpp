/*
 * Fills the host editor's form from a stored host and turns the form back into a HostModel for the
 * host service. The id in the form state steers both ways: fillFromHost looks the record up by it,
 * and saveHost adds a host when it is empty and updates one when it is not, so it has to be set
 * before either runs. A group chosen through pickGroup is marked, and later fills leave it alone.
 * A save checks the texts, builds a whole new record, awaits the store under the `saving` flag and
 * only then opens the terminal.
 */
#include "core/hosts/add_logic.h"

#include "common/console.h"
#include "common/ui_feedback.h"
#include "core/common/instance_registry.h"
#include "core/hosts/hosts_logic.h"
#include "core/logic/auto_sync.h"
#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/host/host_service_logic.h"

#include <QUuid>

namespace {

const QString kHostCheckFailed = QStringLiteral("参数校验异常");

// Clears `saving` however the save ends, a raised store failure included.
class HostSavingMark {
public:
    explicit HostSavingMark(Observable<bool>& saving) : _saving(saving) { _saving.set(true); }
    ~HostSavingMark() { _saving.set(false); }
    // A copy would clear the flag when the first of the two went, while the save still runs.
    HostSavingMark(const HostSavingMark&) = delete;
    HostSavingMark& operator=(const HostSavingMark&) = delete;

private:
    Observable<bool>& _saving;
};

}  // namespace

AddLogic::AddLogic()
    : state(std::make_shared<AddState>()),
      hostServiceLogic(InstanceRegistry::findOrPut<HostServiceLogic>()),
      groupServiceLogic(InstanceRegistry::findOrPut<GroupServiceLogic>()),
      certificateServiceLogic(InstanceRegistry::findOrPut<CertificateServiceLogic>()) {}

void AddLogic::changeTab(int index) {
    selectedTab.set(index);
}

void AddLogic::fillFromHost() {
    if (state->hostId.get().isEmpty()) {
        return;
    }
    const std::shared_ptr<HostModel> host = hostServiceLogic->getHostById(state->hostId.get());
    if (!host) {
        return;
    }
    AddState& form = *state;
    form.addressController.set(host->ipAddress);
    form.portController.set(QString::number(host->port));
    form.usernameController.set(host->username);
    form.nameController.set(host->name);
    // A host without an order shows "0", which a later save reads as a number and stores as order
    // 0.
    form.orderController.set(QString::number(host->order.value_or(0)));
    form.passwordController.set(host->password.value_or(QString()));
    form.certificateId.set(host->certificateId.value_or(QString()));
    form.connectionType.set(host->connectionType);
    form.remarkController.set(host->remark.value_or(QString()));
    // A group id that the group service cannot find is shown as kDefaultGroupId, and saving the
    // form then stores the host under that group.
    if (!_groupPicked) {
        form.groupId.set(groupServiceLogic->getGroupById(host->groupId) ? host->groupId
                                                                        : kDefaultGroupId);
    }
    form.encoding.set(host->encoding);
    if (host->lastConnection) {
        form.lastConnection.set(host->lastConnection);
    }
}

void AddLogic::pickGroup(const QString& id) {
    _groupPicked = true;
    state->groupId.set(id);
}

QCoro::Task<bool> AddLogic::saveHost(bool connect) {
    // No co_await lies between this test and the HostSavingMark below, so a second call on the
    // same thread cannot slip in between them.
    if (saving.get()) {
        co_return false;
    }
    // `form` and `saving` belong to this object and are used after the store is awaited, when the
    // dialog may already have dropped it.
    const auto alive = shared_from_this();
    const AddState& form = *state;
    const QString address = form.addressController.get().trimmed();
    const QString portText = form.portController.get().trimmed();
    const QString username = form.usernameController.get().trimmed();
    const QString name = form.nameController.get().trimmed();
    const QString orderText = form.orderController.get().trimmed();
    if (address.isEmpty()) {
        showToastFlat(kHostCheckFailed, QStringLiteral("请输入IP地址"), ToastKind::Error);
        co_return false;
    }
    if (form.connectionType.get() == LoginKind::PrivateKey && form.certificateId.get().isEmpty()) {
        showToastFlat(kHostCheckFailed, QStringLiteral("请选择您的证书"), ToastKind::Error);
        co_return false;
    }
    // Starts true because an empty port is never parsed and takes the default. "22a" turns it
    // false; "70000" passes as a number and is left to portInRange.
    bool portIsNumber = true;
    const qint64 port =
        portText.isEmpty() ? HostModel::kDefaultSshPort : portText.toLongLong(&portIsNumber);
    if (!portIsNumber) {
        showToastFlat(kHostCheckFailed, QStringLiteral("端口必须是整数"), ToastKind::Error);
        co_return false;
    }
    if (!HostModel::portInRange(port)) {
        showToastFlat(QStringLiteral("端口无效"), HostModel::portRangeText(), ToastKind::Warning);
        co_return false;
    }
    // Unlike the port, an unreadable order is not refused: "" or "abc" leaves host->order as the
    // constructor set it.
    bool orderIsNumber = false;
    const qint64 order = orderText.toLongLong(&orderIsNumber);

    // The id is made here, not by the store, because newConnectTerm needs it after the save.
    const QString id = form.hostId.get().isEmpty()
                           ? QUuid::createUuid().toString(QUuid::WithoutBraces)
                           : form.hostId.get();
    auto host = std::make_shared<HostModel>(
        id, address, port, form.groupId.get(),
        username.isEmpty() ? QStringLiteral("root") : username,
        // As typed: a blank at either edge may belong to the password.
        form.passwordController.get(), name.isEmpty() ? address : name, form.remarkController.get(),
        form.connectionType.get(), form.pickedEncoding.get().value_or(form.encoding.get()));
    // An update hands over a new record, so values without a field on the form must be carried
    // across or they would be lost.
    host->lastConnection = form.lastConnection.get();
    if (orderIsNumber) {
        host->order = order;
    }
    host->certificateId = form.certificateId.get();

    {
        // The block ends the mark before the terminal is opened, so `saving` is already false by
        // then.
        HostSavingMark mark(saving);
        if (form.hostId.get().isEmpty()) {
            co_await hostServiceLogic->addHost(host);
        } else {
            co_await hostServiceLogic->updateHost(host);
            autoSyncCloud();
        }
    }
    // Reached only once the store has succeeded, since newConnectTerm finds the host by its id in
    // the host service.
    if (connect) {
        printLine(QStringLiteral("连接"));
        InstanceRegistry::findOrPut<HostsLogic>()->newConnectTerm(id);
    }
    co_return true;
}
