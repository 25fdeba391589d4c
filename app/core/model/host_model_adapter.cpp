/*
 * Stores a host as fifteen indexed fields and rebuilds it from them. connectStatus is not among
 * them, so a host that has been read back does not carry the value it had when written.
 */
#include "core/model/host_model_adapter.h"

#include "core/model/stored_fields.h"

std::shared_ptr<HostModel> HostModelAdapter::read(vesk::BinaryReader& reader) {
    const StoredFields fields(reader, "HostModel");
    // Arguments follow the constructor's order, not the index order: 10 and 11 come right after 7,
    // while 8 and 9 are assigned below. This works because StoredFields has already read the body
    // into a map.
    auto host = std::make_shared<HostModel>(fields.text(0), fields.text(1), fields.integer(2),
                                            fields.text(3), fields.text(4), fields.optionalText(5),
                                            fields.text(6), fields.optionalText(7),
                                            fields.integer(10), fields.text(11));
    host->lastConnection = fields.optionalDateTime(8);
    host->order = fields.optionalInteger(9);
    host->syncStatus = fields.integer(12);
    host->certificateId = fields.optionalText(13);
    host->version = fields.integer(14);
    return host;
}

// read accepts a text or null at index 5, so the null put there comes back as an empty optional
// password.
void HostModelAdapter::write(vesk::BinaryWriter& writer, const HostModel& host) {
    writeStoredFields(writer, {
                                  {0, textValue(host.id)},
                                  {1, textValue(host.ipAddress)},
                                  {2, host.port},
                                  {3, textValue(host.groupId)},
                                  {4, textValue(host.username)},
                                  {5, nullptr},
                                  {6, textValue(host.name)},
                                  {7, textValue(host.remark)},
                                  {8, host.lastConnection},
                                  {9, host.order},
                                  {10, host.connectionType},
                                  {11, textValue(host.encoding)},
                                  {12, host.syncStatus},
                                  {13, textValue(host.certificateId)},
                                  {14, host.version},
                              });
}
