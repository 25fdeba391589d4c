/*
 * Maps a note to numbered stored fields and back. Reading and writing share no table, so the index
 * of each value has to agree in both methods.
 */
#include "core/model/note_model_adapter.h"

#include "core/model/stored_fields.h"

// The field index and the constructor position coincide here, 0 to 9, so index 7 is syncStatus and
// 8 is version.
std::shared_ptr<NoteModel> NoteModelAdapter::read(vesk::BinaryReader& reader) {
    const StoredFields fields(reader, "NoteModel");
    return std::make_shared<NoteModel>(fields.text(0), fields.text(1), fields.text(2),
                                       fields.dateTime(3), fields.dateTime(4), fields.text(5),
                                       fields.optionalText(6), fields.optionalInteger(7),
                                       fields.optionalInteger(8), fields.optionalInteger(9));
}

// Unlike read, this has no optional case: the note's fields are plain values, so all ten indices
// are written each time.
void NoteModelAdapter::write(vesk::BinaryWriter& writer, const NoteModel& note) {
    writeStoredFields(writer, {
                                  {0, textValue(note.id)},
                                  {1, textValue(note.title)},
                                  {2, textValue(note.content)},
                                  {3, note.createdAt},
                                  {4, note.updatedAt},
                                  {5, textValue(note.groupId)},
                                  {6, textValue(note.plainText)},
                                  {7, note.syncStatus},
                                  {8, note.version},
                                  {9, note.type},
                              });
}
