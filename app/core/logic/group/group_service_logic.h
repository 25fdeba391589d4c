#pragma once
// The host groups: owns the box "groups" and keeps GroupState's `groups` equal to it,
// sorted by pinyin.

#include "core/logic/group/group_state.h"
#include "core/logic/record_service.h"

class GroupServiceLogic : public ListService<GroupModel, GroupState> {
public:
    // Also registers a HostServiceLogic.
    GroupServiceLogic();

    QCoro::Task<> addGroup(std::shared_ptr<GroupModel> group);
    // Raises the version past the one in `groups`.
    QCoro::Task<> updateGroup(std::shared_ptr<GroupModel> group);
    QCoro::Task<> deleteGroup(QString id);

    std::shared_ptr<GroupModel> getGroupById(const QString& id) const;

private:
    void _reload() override;
};
