/*
 * Maps a command group to box fields and back, with texts at indices 0, 1 and 5 and integers at 6
 * and 7. Both directions address fields by index, so a changed index in read needs the same change
 * in write.
 */
#include "core/model/command_group_model_adapter.h"

#include "core/model/stored_fields.h"

std::shared_ptr<CommandGroupModel> CommandGroupModelAdapter::read(vesk::BinaryReader& reader) {
    const StoredFields fields(reader, "CommandGroupModel");
    auto group =
        std::make_shared<CommandGroupModel>(fields.text(0), fields.text(1), fields.text(5));
    // The constructor call passes the texts; the integers are set afterwards.
    group->version = fields.integer(6);
    group->syncStatus = fields.integer(7);
    return group;
}

void CommandGroupModelAdapter::write(vesk::BinaryWriter& writer, const CommandGroupModel& group) {
    writeStoredFields(writer, {
                                  {0, textValue(group.id)},
                                  {1, textValue(group.name)},
                                  {5, textValue(group.createTime)},
                                  {6, group.version},
                                  {7, group.syncStatus},
                              });
}
