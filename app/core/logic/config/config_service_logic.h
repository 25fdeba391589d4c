#pragma once
// The settings (box "configs", keyed by name). At every start, and after every change made
// through updateConfig, the stored settings are merged with the built-in defaults (see
// ConfigState::fetchConfigs). The sync password lives in the secret store.

#include "core/logic/config/config_state.h"
#include "core/logic/record_service.h"
#include "core/storage/box_names.h"

class ConfigServiceLogic : public RecordService {
public:
    ConfigServiceLogic();

    // Start hook: opens the box and merges, not awaited.
    void onStart();

    // The stored setting itself (changing it changes the cached record), or null.
    QCoro::Task<std::shared_ptr<ConfigItem>> loadConfig(QString name);
    // Stores the whole setting under its name, whether or not one was stored.
    QCoro::Task<> saveConfig(std::shared_ptr<ConfigItem> item);
    // Sets the value of a stored setting, stores it and merges again (publishing
    // `configs`); a name that no stored setting has changes nothing.
    QCoro::Task<> updateConfig(QString name, vesk::Value value);

    ConfigState& state() const { return *_state; }

private:
    QCoro::Task<> _initBox();

    RecordBox<ConfigItem> _box{kConfigsBox};
    std::shared_ptr<ConfigState> _state;
};
