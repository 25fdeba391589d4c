#pragma once
// The note groups: owns the box "note_groups" and keeps NoteGroupsState's `noteGroups`
// equal to it.

#include "core/logic/note_groups/note_groups_state.h"
#include "core/logic/record_service.h"

class NoteGroupsServiceLogic : public ListService<NoteGroupModel, NoteGroupsState> {
public:
    NoteGroupsServiceLogic();

    QCoro::Task<> addGroup(std::shared_ptr<NoteGroupModel> group);
    // Raises the version past the one in `noteGroups`.
    QCoro::Task<> updateGroup(std::shared_ptr<NoteGroupModel> group);
    QCoro::Task<> deleteGroup(QString id);

    std::shared_ptr<NoteGroupModel> getGroupById(const QString& id) const;

private:
    void _reload() override;
};
