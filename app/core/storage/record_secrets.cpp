#include "core/storage/record_secrets.h"

#include "core/model/stored_fields.h"
#include "platform/secret/secret_store.h"

namespace {

// A slot over an optional text field.
SecretSlot optionalSlot(QString field, std::optional<QString>& value) {
    return {std::move(field), [&value] { return value; },
            [&value](std::optional<QString> secret) { value = std::move(secret); }};
}

bool isClear(const std::optional<QString>& value) {
    return value && !value->isEmpty();
}

}  // namespace

SecretFields secretFieldsOf(HostModel& host) {
    return {host.id, {optionalSlot(QStringLiteral("password"), host.password)}};
}

SecretFields secretFieldsOf(CertificateModel& certificate) {
    QString& key = certificate.privateKey;
    return {certificate.id,
            {{QStringLiteral("privateKey"), [&key] { return std::optional(key); },
              [&key](std::optional<QString> secret) { key = secret.value_or(QString()); }},
             optionalSlot(QStringLiteral("privateKeyPassword"), certificate.privateKeyPassword)}};
}

SecretFields secretFieldsOf(UserModel& user) {
    return {user.id.value_or(QString()),
            {optionalSlot(QStringLiteral("pwd"), user.pwd),
             optionalSlot(QStringLiteral("token"), user.token)}};
}

SecretFields secretFieldsOf(ConfigItem& item) {
    if (item.name != kSyncPasswordSetting) {
        return {item.name, {}};
    }
    return {item.name,
            {{QStringLiteral("value"), [&item] { return item.textValue(); },
              [&item](std::optional<QString> secret) {
                  item.value = ::textValue(secret.value_or(QString()));
              }}}};
}

QCoro::Task<bool> loadSecrets(QString box, SecretFields fields) {
    SecretStore& store = SecretStore::instance();
    bool movedAll = true;
    bool movedAny = false;
    for (const SecretSlot& slot : fields.secrets) {
        const QString key = SecretStore::keyOf(box, fields.id, slot.field);
        const std::optional<QString> inBox = slot.get();
        if (isClear(inBox)) {
            const bool stored = co_await store.write(key, inBox);
            movedAny = true;
            movedAll = movedAll && stored;
        } else if (std::optional<QString> secret = co_await store.read(key)) {
            slot.set(std::move(secret));
        }
    }
    co_return movedAny&& movedAll;
}

QCoro::Task<> storeSecrets(QString box, SecretFields fields) {
    for (const SecretSlot& slot : fields.secrets) {
        co_await SecretStore::instance().write(SecretStore::keyOf(box, fields.id, slot.field),
                                               slot.get());
    }
}

QCoro::Task<> forgetSecrets(QString box, SecretFields fields) {
    for (const SecretSlot& slot : fields.secrets) {
        co_await SecretStore::instance().remove(SecretStore::keyOf(box, fields.id, slot.field));
    }
}
