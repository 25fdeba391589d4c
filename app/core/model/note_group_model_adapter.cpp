/*
 * Stores a note group as six indexed fields and rebuilds it, both directions using the same
 * numbering.
 */
#include "core/model/note_group_model_adapter.h"

#include "core/model/stored_fields.h"

std::shared_ptr<NoteGroupModel> NoteGroupModelAdapter::read(vesk::BinaryReader& reader) {
    const StoredFields fields(reader, "NoteGroupModel");
    // Indices 4 and 5 go to the constructor as optionals, and it turns an empty one into 0: a body
    // with only fields 0 to 3 gives syncStatus 0 and version 0.
    return std::make_shared<NoteGroupModel>(fields.text(0), fields.text(1), fields.dateTime(2),
                                            fields.dateTime(3), fields.optionalInteger(4),
                                            fields.optionalInteger(5));
}

void NoteGroupModelAdapter::write(vesk::BinaryWriter& writer, const NoteGroupModel& group) {
    writeStoredFields(writer, {
                                  {0, textValue(group.id)},
                                  {1, textValue(group.name)},
                                  {2, group.createdAt},
                                  {3, group.updatedAt},
                                  {4, group.syncStatus},
                                  {5, group.version},
                              });
}
