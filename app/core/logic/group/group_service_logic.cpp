/*
 * Stores host groups through the list service and publishes them in sorted order, because _reload
 * hands the box's values to GroupState::setSorted. Constructing it also puts a new
 * HostServiceLogic into the registry.
 */
#include "core/logic/group/group_service_logic.h"

#include "core/logic/host/host_service_logic.h"
#include "core/storage/box_names.h"

GroupServiceLogic::GroupServiceLogic() : ListService(kGroupsBox) {
    InstanceRegistry::put(std::make_shared<HostServiceLogic>());
}

void GroupServiceLogic::_reload() {
    _state->setSorted(_box.values());
}

QCoro::Task<> GroupServiceLogic::addGroup(std::shared_ptr<GroupModel> group) {
    return _store(group->id, group, AutoSync::Start);
}

QCoro::Task<> GroupServiceLogic::updateGroup(std::shared_ptr<GroupModel> group) {
    // Compares with the published group, so this has to happen before the store refreshes the
    // list.
    raiseVersionPast(*group, getGroupById(group->id));
    return _store(group->id, group, AutoSync::Start);
}

QCoro::Task<> GroupServiceLogic::deleteGroup(QString id) {
    return _delete(std::move(id));
}

std::shared_ptr<GroupModel> GroupServiceLogic::getGroupById(const QString& id) const {
    return findRecord(_state->groups.get(), id, [](const GroupModel& group) { return group.id; });
}
