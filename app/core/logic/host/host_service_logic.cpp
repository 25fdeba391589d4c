/*
 * Keeps the host list equal to its box through ListService's store and delete helpers, and answers
 * filtered queries. Look-ups by id read the published list, while the filter reads the box.
 */
#include "core/logic/host/host_service_logic.h"

#include "core/storage/box_names.h"

#include <algorithm>

namespace {

bool matches(const HostModel& host, const QString& groupId, const QString& keyword) {
    // An empty group id or keyword switches its test off, so two empty arguments match every host.
    if (!groupId.isEmpty() && host.groupId != groupId) {
        return false;
    }
    return keyword.isEmpty() || host.name.contains(keyword) || host.ipAddress.contains(keyword) ||
           (host.remark && host.remark->contains(keyword));
}

}  // namespace

HostServiceLogic::HostServiceLogic() : ListService(kHostsBox) {}

void HostServiceLogic::_reload() {
    _state->hosts.replace(_box.values());
}

QCoro::Task<> HostServiceLogic::addHost(std::shared_ptr<HostModel> host) {
    return _store(host->id, host, AutoSync::Start);
}

QCoro::Task<> HostServiceLogic::updateHost(std::shared_ptr<HostModel> host) {
    // Must come before _store, whose reload replaces the list that supplies the old version: a
    // listed version 4 makes this one 5, whatever the caller had set.
    raiseVersionPast(*host, getHostById(host->id));
    return _store(host->id, host, AutoSync::Skip);
}

QCoro::Task<> HostServiceLogic::deleteHost(QString id) {
    return _delete(std::move(id));
}

std::shared_ptr<HostModel> HostServiceLogic::getHostById(const QString& id) const {
    return findRecord(_state->hosts.get(), id, [](const HostModel& host) { return host.id; });
}

QList<std::shared_ptr<HostModel>> HostServiceLogic::fetchHostByGroupIdAndKeyword(
    const QString& groupId, const QString& keyword) const {
    QList<std::shared_ptr<HostModel>> kept;
    for (auto& host : _box.values()) {
        if (matches(*host, groupId, keyword)) {
            kept.append(std::move(host));
        }
    }
    // Stable, so hosts of equal order stay in key order; a null order sorts between -1 and 1.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        return a->order.value_or(0) < b->order.value_or(0);
    });
    return kept;
}
