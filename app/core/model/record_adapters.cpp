#include "core/model/record_adapters.h"

#include "core/model/active_status_model_adapter.h"
#include "core/model/certificate_model_adapter.h"
#include "core/model/command_group_model_adapter.h"
#include "core/model/command_model_adapter.h"
#include "core/model/config_item_adapter.h"
#include "core/model/config_option_adapter.h"
#include "core/model/forward_model_adapter.h"
#include "core/model/group_model_adapter.h"
#include "core/model/highlight_model_adapter.h"
#include "core/model/host_model_adapter.h"
#include "core/model/note_group_model_adapter.h"
#include "core/model/note_model_adapter.h"
#include "core/model/user_model_adapter.h"

#include "vesk/registry/type_registry_impl.h"

void registerRecordAdapters(vesk::TypeRegistryImpl& registry) {
    registry.registerAdapter(std::make_shared<HostModelAdapter>());
    registry.registerAdapter(std::make_shared<GroupModelAdapter>());
    registry.registerAdapter(std::make_shared<CertificateModelAdapter>());
    registry.registerAdapter(std::make_shared<UserModelAdapter>());
    registry.registerAdapter(std::make_shared<CommandModelAdapter>());
    registry.registerAdapter(std::make_shared<ConfigItemAdapter>());
    registry.registerAdapter(std::make_shared<ConfigOptionAdapter>());
    registry.registerAdapter(std::make_shared<CommandGroupModelAdapter>());
    registry.registerAdapter(std::make_shared<ActiveStatusModelAdapter>());
    registry.registerAdapter(std::make_shared<HighlightModelAdapter>());
    registry.registerAdapter(std::make_shared<NoteGroupModelAdapter>());
    registry.registerAdapter(std::make_shared<NoteModelAdapter>());
    registry.registerAdapter(std::make_shared<ForwardModelAdapter>());
}
