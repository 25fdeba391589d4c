/*
 * Keeps one activity record in a box and publishes it to the shared state. Both setters go through
 * _change, which fetches the record, edits it in place, writes it back and publishes it last.
 * _record opens the box itself, so a setter also works when it is called before the start hook has
 * finished.
 */
#include "core/logic/active_status/active_status_service_logic.h"

ActiveStatusServiceLogic::ActiveStatusServiceLogic()
    : _state(InstanceRegistry::put(std::make_shared<ActiveStatusState>())) {}

void ActiveStatusServiceLogic::onStart() {
    runDetached(_initBox());
}

QCoro::Task<std::shared_ptr<ActiveStatusModel>> ActiveStatusServiceLogic::_record() {
    const auto alive = _keepAlive();
    co_await _box.open();
    const auto stored = _box.values();
    if (!stored.isEmpty()) {
        co_return stored.first();
    }
    auto first = std::make_shared<ActiveStatusModel>(kActiveStatusKey, QString(), std::nullopt);
    co_await _box.put(kActiveStatusKey, first);
    co_return first;
}

QCoro::Task<> ActiveStatusServiceLogic::_initBox() {
    const auto alive = _keepAlive();
    auto record = co_await _record();
    // A setter may have published the record while this coroutine was waiting; the status is then
    // only announced again, not replaced.
    if (_state->status.get()) {
        _state->status.notify();
    } else {
        _state->status.set(record);
    }
}

QCoro::Task<> ActiveStatusServiceLogic::_change(std::function<void(ActiveStatusModel&)> change) {
    const auto alive = _keepAlive();
    auto record = co_await _record();
    change(*record);
    co_await _box.put(record->id, record);
    publish(_state->status, record);
}

QCoro::Task<> ActiveStatusServiceLogic::updateSkipVersion(int64_t version) {
    return _change([version](ActiveStatusModel& status) { status.skipVersion = version; });
}

QCoro::Task<> ActiveStatusServiceLogic::noticeRead(QString noticeId) {
    return _change([noticeId](ActiveStatusModel& status) { status.noticeRead = noticeId; });
}
