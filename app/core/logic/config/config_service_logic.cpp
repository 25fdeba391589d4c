/*
 * Reads and writes single settings by name and leaves the merge with the defaults to ConfigState,
 * which is handed the box. updateConfig merges after its change; saveConfig only writes, so it
 * does not rebuild the published list.
 */
#include "core/logic/config/config_service_logic.h"

ConfigServiceLogic::ConfigServiceLogic()
    : _state(InstanceRegistry::put(std::make_shared<ConfigState>())) {}

void ConfigServiceLogic::onStart() {
    runDetached(_initBox());
}

QCoro::Task<> ConfigServiceLogic::_initBox() {
    const auto alive = _keepAlive();
    co_await _state->fetchConfigs(_box);
}

QCoro::Task<std::shared_ptr<ConfigItem>> ConfigServiceLogic::loadConfig(QString name) {
    const auto alive = _keepAlive();
    co_await _box.open();
    co_return _box.get(name);
}

QCoro::Task<> ConfigServiceLogic::saveConfig(std::shared_ptr<ConfigItem> item) {
    const auto alive = _keepAlive();
    co_await _box.put(item->name, item);
}

QCoro::Task<> ConfigServiceLogic::updateConfig(QString name, vesk::Value value) {
    const auto alive = _keepAlive();
    co_await _box.open();
    const std::shared_ptr<ConfigItem> item = _box.get(name);
    if (!item) {
        co_return;
    }
    item->value = std::move(value);
    co_await _box.put(name, item);
    // The merge rebuilds `configs` from the box, so the new value has to be stored before it.
    co_await _state->fetchConfigs(_box);
}
