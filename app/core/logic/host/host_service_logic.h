#pragma once
// The saved hosts: owns the box "hosts" and keeps HostState's `hosts` equal to it.

#include "core/logic/host/host_state.h"
#include "core/logic/record_service.h"

class HostServiceLogic : public ListService<HostModel, HostState> {
public:
    HostServiceLogic();

    // Stores the host and reloads `hosts`; starts an auto-sync.
    QCoro::Task<> addHost(std::shared_ptr<HostModel> host);
    // Raises the version past the one in `hosts`, stores and reloads; no auto-sync.
    QCoro::Task<> updateHost(std::shared_ptr<HostModel> host);
    QCoro::Task<> deleteHost(QString id);

    std::shared_ptr<HostModel> getHostById(const QString& id) const;
    // The hosts of the box in the group (every host for an empty group id) whose name,
    // address or remark contains the keyword (every host for an empty keyword),
    // case-sensitive, sorted by `order` ascending with a null order as 0. `hosts` is not
    // changed.
    QList<std::shared_ptr<HostModel>> fetchHostByGroupIdAndKeyword(const QString& groupId,
                                                                   const QString& keyword) const;

private:
    void _reload() override;
};
