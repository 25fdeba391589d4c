/*
 * Carries secrets between a record and the secret store, one slot after another. The three
 * functions build the key from the same box name, id and field, so they address the same entry.
 */
#include "core/storage/record_secrets.h"

#include "platform/secret/secret_store.h"

namespace {

bool isClear(const std::optional<QString>& value) {
    return value && !value->isEmpty();
}

}  // namespace

QCoro::Task<bool> loadSecrets(QString box, SecretFields fields) {
    SecretStore& store = SecretStore::instance();
    bool movedAll = true;
    bool movedAny = false;
    for (const SecretSlot& slot : fields.secrets) {
        const QString key = SecretStore::keyOf(box, fields.id, slot.field);
        const std::optional<QString> inBox = slot.get();
        // Text found in the box wins over an entry already in the store and overwrites it.
        if (isClear(inBox)) {
            const bool stored = co_await store.write(key, inBox);
            movedAny = true;
            movedAll = movedAll && stored;
        } else {
            std::optional<QString> secret = co_await store.read(key);
            // With no entry in the store, the record keeps the blank it was read with.
            if (secret) {
                slot.set(std::move(secret));
            }
        }
    }
    // Two clear secrets of which one fails to be stored give false, so the caller does not rewrite
    // the box and lose the only copy.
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
