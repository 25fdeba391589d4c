// Secrets in the private secret service, checked from outside with secret-tool.

#include "platform/secret/secret_store.h"

#include "secret_tool.h"
#include "testing/peer.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Builds a key with a new UUID as its record, so that no entry left by an earlier run can match
// it. The main test writes through the store and looks each value up with secret-tool, which shows
// that it reached the service and not just the store's memory.
QString freshKey(const char* field) {
    return SecretStore::keyOf("hosts", QUuid::createUuid().toString(QUuid::WithoutBraces), field);
}

TEST(SecretStore, SecretsGoToTheSecretServiceAndComeBack) {
    KORVANE_REQUIRE_PEER(keyring, "keyring");
    (void)keyring;
    SecretStore& store = SecretStore::instance();
    store.reset();
    const QString key = freshKey("password");
    EXPECT_EQ(QCoro::waitFor(store.read(key)), std::nullopt);

    EXPECT_TRUE(QCoro::waitFor(store.write(key, "pässwörd 密码")));
    EXPECT_EQ(lookUpWithSecretTool(key), "pässwörd 密码");
    EXPECT_EQ(QCoro::waitFor(store.read(key)), "pässwörd 密码");

    EXPECT_TRUE(QCoro::waitFor(store.write(key, "second")));
    EXPECT_EQ(lookUpWithSecretTool(key), "second");

    // Writing a null string deletes the entry: neither side finds a value afterwards.
    EXPECT_TRUE(QCoro::waitFor(store.write(key, QString())));
    EXPECT_EQ(lookUpWithSecretTool(key), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(store.read(key)), std::nullopt);

    QCoro::waitFor(store.write(key, "third"));
    QCoro::waitFor(store.remove(key));
    EXPECT_EQ(lookUpWithSecretTool(key), std::nullopt);
    // The key is already gone here; removing it again must not make the store count as
    // unavailable.
    QCoro::waitFor(store.remove(key));
    EXPECT_TRUE(store.isAvailable());
}

TEST(SecretStore, KeysNameTheBoxTheRecordAndTheField) {
    EXPECT_EQ(SecretStore::keyOf("certificates", "c1", "privateKeyPassword"),
              "certificates/c1/privateKeyPassword");
}

}  // namespace
