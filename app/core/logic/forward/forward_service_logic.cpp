/*
 * Stores port-forward rules under their `uuid` through the list service and republishes the whole
 * box in _reload. Both lookups scan the published list rather than the box, so they find nothing
 * until it has been loaded.
 */
#include "core/logic/forward/forward_service_logic.h"

#include "core/storage/box_names.h"

ForwardServiceLogic::ForwardServiceLogic() : ListService(kForwardsBox) {}

void ForwardServiceLogic::_reload() {
    _state->forwards.replace(_box.values());
}

QCoro::Task<> ForwardServiceLogic::addForward(std::shared_ptr<ForwardModel> forward) {
    // Unlike keys and groups, rules are stored without starting the cloud sync.
    return _store(forward->uuid, forward, AutoSync::Skip);
}

QCoro::Task<> ForwardServiceLogic::deleteForward(QString uuid) {
    return _delete(std::move(uuid));
}

// The list is new but its entries are the shared records: editing one changes the published rule
// too. A host without rules gives an empty list.
QList<std::shared_ptr<ForwardModel>> ForwardServiceLogic::getForwardsByHostUUID(
    const QString& hostId) const {
    QList<std::shared_ptr<ForwardModel>> rules;
    for (const auto& forward : _state->forwards.get()) {
        if (forward->hostUUID == hostId) {
            rules.append(forward);
        }
    }
    return rules;
}

std::shared_ptr<ForwardModel> ForwardServiceLogic::getForwardById(const QString& uuid) const {
    return findRecord(_state->forwards.get(), uuid,
                      [](const ForwardModel& forward) { return forward.uuid; });
}
