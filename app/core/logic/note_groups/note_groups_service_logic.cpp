/*
 * Keeps the published note groups equal to their box: every change goes through ListService's
 * helpers, which write first and then call _reload. Look-ups by id use the published list.
 */
#include "core/logic/note_groups/note_groups_service_logic.h"

#include "core/storage/box_names.h"

NoteGroupsServiceLogic::NoteGroupsServiceLogic() : ListService(kNoteGroupsBox) {}

void NoteGroupsServiceLogic::_reload() {
    _state->noteGroups.replace(_box.values());
}

QCoro::Task<> NoteGroupsServiceLogic::addGroup(std::shared_ptr<NoteGroupModel> group) {
    return _store(group->id, group, AutoSync::Start);
}

QCoro::Task<> NoteGroupsServiceLogic::updateGroup(std::shared_ptr<NoteGroupModel> group) {
    // The listed group's version 2 makes this one 3; an unlisted group keeps the version it came
    // with.
    raiseVersionPast(*group, getGroupById(group->id));
    return _store(group->id, group, AutoSync::Start);
}

QCoro::Task<> NoteGroupsServiceLogic::deleteGroup(QString id) {
    return _delete(std::move(id));
}

std::shared_ptr<NoteGroupModel> NoteGroupsServiceLogic::getGroupById(const QString& id) const {
    return findRecord(_state->noteGroups.get(), id,
                      [](const NoteGroupModel& group) { return group.id; });
}
