#pragma once
// What the record services share. They live in the instance registry until the process
// ends, and their asynchronous operations keep them alive while they run (a registry
// emptied by a test must not pull a service from under an operation still waiting).
//
// Most services own one box and one state holder whose list mirrors the box: ListService
// opens the box when the service is registered, and stores or deletes a record and
// reloads the list, optionally starting an auto-sync.

#include "common/async_task.h"
#include "core/common/instance_registry.h"
#include "core/logic/auto_sync.h"
#include "core/logic/record_box.h"

#include <QCoroTask>

#include <memory>

// A service's own look-up by id and its own writes of one record.
template <class Service, class Record>
using RecordFinder = std::shared_ptr<Record> (Service::*)(const QString& id) const;
template <class Service, class Record>
using RecordWriter = QCoro::Task<> (Service::*)(std::shared_ptr<Record> record);

class RecordService : public std::enable_shared_from_this<RecordService> {
public:
    virtual ~RecordService() = default;

    // The merge of one record from a backup: `update` when `find` gives a record under the
    // record's key, else `add`; all three are the service's own.
    template <class Service, class Record>
    QCoro::Task<> upsert(std::shared_ptr<Record> record, RecordFinder<Service, Record> find,
                         RecordWriter<Service, Record> update, RecordWriter<Service, Record> add) {
        Service& service = static_cast<Service&>(*this);
        const bool listed = (service.*find)(recordKey(*record)) != nullptr;
        return (service.*(listed ? update : add))(std::move(record));
    }

protected:
    // Null for a service that no shared pointer owns.
    std::shared_ptr<RecordService> _keepAlive() { return weak_from_this().lock(); }
};

// Publishes a value that may be the very object already published (changed in place).
template <class ObservableValue, class T>
void publish(ObservableValue& observable, T value) {
    if (observable.get() == value) {
        observable.notify();
    } else {
        observable.set(std::move(value));
    }
}

// The rule of most updates: one past the version of the record listed under the same id;
// a record that is not listed keeps its own.
template <class Record>
void raiseVersionPast(Record& record, const std::shared_ptr<Record>& listed) {
    if (listed) {
        record.version = listed->version + 1;
    }
}

enum class AutoSync { Start, Skip };

template <class Record, class State>
class ListService : public RecordService {
public:
    // Start hook: loads the box, not awaited.
    void onStart() { runDetached(_initBox()); }

    State& state() const { return *_state; }

protected:
    explicit ListService(QString boxName)
        : _box(std::move(boxName)), _state(InstanceRegistry::put(std::make_shared<State>())) {}

    // Publishes the box's records in the state.
    virtual void _reload() = 0;

    virtual QCoro::Task<> _initBox() {
        const auto alive = _keepAlive();
        co_await _box.open();
        _reload();
    }

    QCoro::Task<> _store(QString key, std::shared_ptr<Record> record, AutoSync sync) {
        const auto alive = _keepAlive();
        co_await _box.put(std::move(key), std::move(record));
        _reload();
        if (sync == AutoSync::Start) {
            autoSyncCloud();
        }
    }

    QCoro::Task<> _delete(QString key) {
        const auto alive = _keepAlive();
        co_await _box.remove(std::move(key));
        _reload();
    }

    RecordBox<Record> _box;
    std::shared_ptr<State> _state;
};
