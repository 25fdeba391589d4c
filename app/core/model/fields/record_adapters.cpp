/*
 * Fills a registry with one adapter for each record kind, so that stored records can be matched to
 * their adapter by type id. RecordAdapter takes both the id and the field layout from the record's
 * own fields() table, so a layout change is made there and not here.
 */
#include "core/model/fields/record_adapters.h"

#include "core/model/fields/record_fields.h"
#include "core/model/records/active_status_model.h"
#include "core/model/records/certificate_model.h"
#include "core/model/records/command_group_model.h"
#include "core/model/records/command_model.h"
#include "core/model/records/config_item.h"
#include "core/model/records/config_option.h"
#include "core/model/records/forward_model.h"
#include "core/model/records/group_model.h"
#include "core/model/records/highlight_model.h"
#include "core/model/records/host_model.h"
#include "core/model/records/note_group_model.h"
#include "core/model/records/note_model.h"
#include "core/model/records/user_model.h"

#include "vesk/registry/type_registry_impl.h"

void registerRecordAdapters(vesk::TypeRegistryImpl& registry) {
    // Building an adapter calls fields() for its type id, so the id does not depend on the order
    // of these lines. A new record kind needs its own line here and its header above, since the
    // template must see the complete type.
    registry.registerAdapter(std::make_shared<RecordAdapter<HostModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<GroupModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<CertificateModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<UserModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<CommandModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<ConfigItem>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<ConfigOption>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<CommandGroupModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<ActiveStatusModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<HighlightModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<NoteGroupModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<NoteModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<ForwardModel>>());
}
