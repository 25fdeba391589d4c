#pragma once
// Which fields of a record are secrets, and moving them between a record and the secret
// store. A box never holds a secret (the adapters write the field's blank in its place,
// see record_fields.h); the records in memory hold the real text, filled in when their box
// opens.

#include "core/model/fields/record_fields.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct SecretSlot {
    QString field;
    std::function<std::optional<QString>()> get;
    std::function<void(std::optional<QString>)> set;
};

// The secrets of one record: the id that, with the box name and the field, names each one
// in the secret store.
struct SecretFields {
    QString id;
    QList<SecretSlot> secrets;
};

// A record kind with a field table.
template <class Record>
concept HasFieldTable = requires {
    Record::fields();
};

// True when a row of the kind's table may hold a secret.
template <HasFieldTable Record>
bool hasSecretFields() {
    static const bool any = [] {
        for (const Field<Record>& row : Record::fields().fields) {
            if (row.secretWhen != nullptr) {
                return true;
            }
        }
        return false;
    }();
    return any;
}

// The rows that are secrets of this record, named by their JSON keys; the slots refer to
// the record, which must outlive them.
template <HasFieldTable Record>
SecretFields secretFieldsOf(Record& record) {
    SecretFields fields{recordKey(record), {}};
    for (const Field<Record>& row : Record::fields().fields) {
        if (row.secretWhen != nullptr && row.secretWhen(record)) {
            const Field<Record>* slot = &row;
            fields.secrets.append({QString::fromUtf8(row.json),
                                   [&record, slot] { return slot->secretText(record); },
                                   [&record, slot](std::optional<QString> secret) {
                                       slot->setSecretText(record, std::move(secret));
                                   }});
        }
    }
    return fields;
}

// For a record just read from its box: a secret found in the clear (written by an earlier
// version, or imported) moves into the secret store; every other secret is read from it.
// True when the record held a secret in the clear that is now safe in the store, so the
// box should be written again.
QCoro::Task<bool> loadSecrets(QString box, SecretFields fields);
// Before the record is written to its box.
QCoro::Task<> storeSecrets(QString box, SecretFields fields);
// After the record left its box.
QCoro::Task<> forgetSecrets(QString box, SecretFields fields);
