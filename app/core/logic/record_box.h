#pragma once
// A record service's box: opened through VeskHelper on first use, so that a write issued
// while the box is still opening waits for the open instead of failing. Writes carry the
// record's secrets to the secret store before the record reaches the box, and forget them
// after it left. Writes take turns: one that waits on the secret store cannot land over a
// write issued after it (a default written at start over the user's first setting), and
// each counts as under way until its record is in the box, so that closing can wait for it.

#include "common/turn_queue.h"
#include "core/logic/writes_under_way.h"
#include "core/storage/vesk_helper.h"

#include <QList>
#include <QString>

#include <memory>

template <class Record>
class RecordBox {
public:
    explicit RecordBox(QString name) : _name(std::move(name)) {}

    const QString& name() const { return _name; }

    // The box, opening it when it is not open yet.
    QCoro::Task<std::shared_ptr<vesk::Box<Record>>> open() {
        if (!_box) {
            _box = co_await VeskHelper::instance().openBox<Record>(_name);
        }
        // A copy: QCoro's co_return of a member would move from it.
        co_return std::shared_ptr<vesk::Box<Record>>(_box);
    }

    // Every record in key order; nothing while the box is not open.
    QList<std::shared_ptr<Record>> values() const {
        QList<std::shared_ptr<Record>> records;
        if (_box) {
            for (auto& record : _box->values()) {
                records.append(std::move(record));
            }
        }
        return records;
    }

    // Nothing while the box is not open or holds no record under the key.
    std::shared_ptr<Record> get(const QString& key) const {
        return _box ? _box->get(toUtf8Lossy(key)) : nullptr;
    }

    QCoro::Task<> put(QString key, std::shared_ptr<Record> record) {
        const WritesUnderWay::Guard underWay;
        const TurnQueue::Turn turn = co_await _writes.next();
        const auto box = co_await open();
        if (hasSecretFields<Record>()) {
            co_await storeSecrets(_name, secretFieldsOf(*record));
        }
        box->put(toUtf8Lossy(key), record);
    }

    QCoro::Task<> remove(QString key) {
        const WritesUnderWay::Guard underWay;
        const TurnQueue::Turn turn = co_await _writes.next();
        const auto box = co_await open();
        const std::shared_ptr<Record> record = box->get(toUtf8Lossy(key));
        box->deleteKey(toUtf8Lossy(key));
        if (record && hasSecretFields<Record>()) {
            co_await forgetSecrets(_name, secretFieldsOf(*record));
        }
    }

private:
    QString _name;
    std::shared_ptr<vesk::Box<Record>> _box;
    TurnQueue _writes;
};

// The first record whose id (as `idOf` gives it) equals `id`, or null.
template <class Record, class IdOf>
std::shared_ptr<Record> findRecord(const QList<std::shared_ptr<Record>>& records, const QString& id,
                                   IdOf idOf) {
    for (const auto& record : records) {
        if (idOf(*record) == id) {
            return record;
        }
    }
    return nullptr;
}
