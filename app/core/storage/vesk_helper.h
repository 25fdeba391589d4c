#pragma once
// The application's way to the box database: the choice of the data folder, and the boxes
// that every record service and the old-data import work on.
//
// A box of records with secrets is handed out only once its records hold their secrets:
// when it opens, each secret is read from the secret store, and a secret found in the
// clear in the box file is moved into the store and the file is compacted, so the clear
// text is gone. Opens of one box that overlap share one open.

#include "core/storage/record_secrets.h"

#include "common/utf16.h"

#include "vesk/vesk.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <exception>
#include <memory>

class PendingOpen;

class VeskHelper {
public:
    static VeskHelper& instance();

    // Chooses the data folder (see data_folder.h), prints it, and sets the database's home
    // to its folder "Korvane". Opens no box. Every box file that an open repairs gets one
    // entry in the error log naming the box and the copy of the damaged file.
    QCoro::Task<> initVesk();

    // The open box of records of type T with that name, opened first when it is not open.
    template <vesk::BoxValueType T>
    QCoro::Task<std::shared_ptr<vesk::Box<T>>> openBox(QString name);

private:
    // Waits for an open of the box that is in progress; false when none is.
    QCoro::Task<bool> _joinPendingOpen(const QString& name);
    void _beginOpen(const QString& name);
    void _endOpen(const QString& name, std::exception_ptr failure);
    bool _isReady(const QString& name) const;

    template <class T>
    QCoro::Task<> _loadSecrets(QString name, std::shared_ptr<vesk::Box<T>> box);
    static void _announceMigration(const QString& name, int records);
    static void _logRecovery(const vesk::BoxRecovery& recovery);

    QHash<QString, std::shared_ptr<PendingOpen>> _pending;
    // The box object whose secrets were loaded, by name: a box opened anew (after a close)
    // is loaded again.
    QHash<QString, std::weak_ptr<vesk::BoxBaseImpl>> _ready;
};

template <vesk::BoxValueType T>
QCoro::Task<std::shared_ptr<vesk::Box<T>>> VeskHelper::openBox(QString name) {
    name = name.toLower();
    const std::string boxName = toUtf8Lossy(name);
    // No co_await inside a condition (GCC 12 miscompiles the resumption).
    bool opened = _isReady(name);
    if (!opened) {
        opened = co_await _joinPendingOpen(name);
    }
    if (opened) {
        co_return vesk::Vesk().box<T>(boxName);
    }
    _beginOpen(name);
    try {
        auto box = vesk::Vesk().openBox<T>(boxName);
        if constexpr (HasFieldTable<T>) {
            if (hasSecretFields<T>()) {
                co_await _loadSecrets<T>(name, box);
            }
        }
        _ready.insert(name, box);
        _endOpen(name, nullptr);
        co_return box;
    } catch (...) {
        _endOpen(name, std::current_exception());
        throw;
    }
}

template <class T>
QCoro::Task<> VeskHelper::_loadSecrets(QString name, std::shared_ptr<vesk::Box<T>> box) {
    int migrated = 0;
    for (const std::shared_ptr<T>& record : box->values()) {
        const bool moved = co_await loadSecrets(name, secretFieldsOf(*record));
        if (moved) {
            // The adapter writes the record without its secrets.
            record->save();
            ++migrated;
        }
    }
    if (migrated > 0) {
        // Drops the frames that still held the secrets in the clear.
        box->compact();
        _announceMigration(name, migrated);
    }
}
