/*
 * Converts the status to and from its numbered box fields.
 */
#include "core/model/active_status_model_adapter.h"

#include "core/model/stored_fields.h"

std::shared_ptr<ActiveStatusModel> ActiveStatusModelAdapter::read(vesk::BinaryReader& reader) {
    // The indexes read here must match those in write; renumbering one side would put stored
    // values into the wrong members, or fail to find them.
    const StoredFields fields(reader, "ActiveStatusModel");
    return std::make_shared<ActiveStatusModel>(fields.text(0), fields.optionalText(1),
                                               fields.optionalInteger(2));
}

void ActiveStatusModelAdapter::write(vesk::BinaryWriter& writer, const ActiveStatusModel& status) {
    writeStoredFields(writer, {
                                  {0, textValue(status.id)},
                                  {1, textValue(status.noticeRead)},
                                  {2, status.skipVersion},
                              });
}
