/*
 * Maps a ForwardModel to stored fields and back. read and write have to agree on each index, and
 * since the index is saved with the value, renumbering one here would make existing records read
 * wrongly.
 */
#include "core/model/forward_model_adapter.h"

#include "core/model/stored_fields.h"

std::shared_ptr<ForwardModel> ForwardModelAdapter::read(vesk::BinaryReader& reader) {
    const StoredFields fields(reader, "ForwardModel");
    // StoredFields has already consumed the body, so the order in which these arguments are
    // evaluated cannot disturb the reader.
    return std::make_shared<ForwardModel>(fields.text(0), fields.text(1), fields.text(2),
                                          fields.text(3), fields.text(4), fields.text(5),
                                          fields.text(6), fields.text(7), fields.boolean(8));
}

void ForwardModelAdapter::write(vesk::BinaryWriter& writer, const ForwardModel& forward) {
    writeStoredFields(writer, {
                                  {0, textValue(forward.uuid)},
                                  {1, textValue(forward.name)},
                                  {2, textValue(forward.hostUUID)},
                                  {3, textValue(forward.type)},
                                  {4, textValue(forward.localIP)},
                                  {5, textValue(forward.localPort)},
                                  {6, textValue(forward.remoteHost)},
                                  {7, textValue(forward.remotePort)},
                                  {8, forward.isRunning},
                              });
}
