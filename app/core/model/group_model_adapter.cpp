/*
 * Stores a group as six indexed fields and rebuilds it from them, the indices in read and write
 * forming one shared layout.
 */
#include "core/model/group_model_adapter.h"

#include "core/model/stored_fields.h"

std::shared_ptr<GroupModel> GroupModelAdapter::read(vesk::BinaryReader& reader) {
    const StoredFields fields(reader, "GroupModel");
    auto group = std::make_shared<GroupModel>(fields.text(0), fields.text(1), fields.text(2));
    // Indices 3 and 4 must hold integers or read throws; only hostNum at 5 may be null or absent,
    // which leaves it empty.
    group->syncStatus = fields.integer(3);
    group->version = fields.integer(4);
    group->hostNum = fields.optionalInteger(5);
    return group;
}

void GroupModelAdapter::write(vesk::BinaryWriter& writer, const GroupModel& group) {
    writeStoredFields(writer, {
                                  {0, textValue(group.id)},
                                  {1, textValue(group.name)},
                                  {2, textValue(group.color)},
                                  {3, group.syncStatus},
                                  {4, group.version},
                                  {5, group.hostNum},
                              });
}
