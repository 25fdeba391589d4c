/*
 * Gives the type registry one adapter for each of thirteen record types. All of them are instances
 * of the same RecordAdapter template, so a record type differs here only by its template argument.
 * Nothing is kept in this code; each adapter is handed over as a shared pointer.
 */
#include "core/model/record_adapters.h"

#include "core/model/active_status_model.h"
#include "core/model/certificate_model.h"
#include "core/model/command_group_model.h"
#include "core/model/command_model.h"
#include "core/model/config_item.h"
#include "core/model/config_option.h"
#include "core/model/forward_model.h"
#include "core/model/group_model.h"
#include "core/model/highlight_model.h"
#include "core/model/host_model.h"
#include "core/model/note_group_model.h"
#include "core/model/note_model.h"
#include "core/model/record_fields.h"
#include "core/model/user_model.h"

#include "vesk/registry/type_registry_impl.h"

// Call this before boxes holding these records are read or written through the registry. A new
// record type that is to be stored this way needs its own line.
void registerRecordAdapters(vesk::TypeRegistryImpl& registry) {
    registry.registerAdapter(std::make_shared<RecordAdapter<HostModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<GroupModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<CertificateModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<UserModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<CommandModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<ConfigItem>>());
    // ConfigOption needs an adapter although it has no box of its own, because a ConfigItem stores
    // its options as a list of these records.
    registry.registerAdapter(std::make_shared<RecordAdapter<ConfigOption>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<CommandGroupModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<ActiveStatusModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<HighlightModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<NoteGroupModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<NoteModel>>());
    registry.registerAdapter(std::make_shared<RecordAdapter<ForwardModel>>());
}
