#pragma once
// Which fields of a record are secrets, and moving them between a record and the secret
// store. A box never holds a secret (the adapters write null or the empty text in its
// place); the records in memory hold the real text, filled in when their box opens.

#include "core/model/certificate_model.h"
#include "core/model/config_item.h"
#include "core/model/host_model.h"
#include "core/model/user_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <concepts>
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

SecretFields secretFieldsOf(HostModel& host);
SecretFields secretFieldsOf(CertificateModel& certificate);
SecretFields secretFieldsOf(UserModel& user);
// Only the sync password among the settings.
SecretFields secretFieldsOf(ConfigItem& item);

template <class Record>
concept HasSecrets = requires(Record& record) {
    { secretFieldsOf(record) } -> std::same_as<SecretFields>;
};

// For a record just read from its box: a secret found in the clear (written by an earlier
// version, or imported) moves into the secret store; every other secret is read from it.
// True when the record held a secret in the clear that is now safe in the store, so the
// box should be written again.
QCoro::Task<bool> loadSecrets(QString box, SecretFields fields);
// Before the record is written to its box.
QCoro::Task<> storeSecrets(QString box, SecretFields fields);
// After the record left its box.
QCoro::Task<> forgetSecrets(QString box, SecretFields fields);
