// Secrets at rest: host passwords, private keys and their passphrases, the token and the
// sync password go to the private secret service and never into a box file or the log;
// secrets that an earlier version left in the clear move there when their box opens.

#include "store_world.h"

#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "core/model/fields/stored_fields.h"
#include "core/storage/error_log.h"
#include "platform/secret/secret_store.h"

#include "secret_tool.h"
#include "testing/peer.h"

#include "vesk/vesk.h"

namespace {

const QString kPassword = QStringLiteral("hunter2-Pässwort");
const QString kPrivateKey = QStringLiteral(
    "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAACmFlczI1Ni1jdHIAAAAGYmNyeXB0\n"
    "-----END OPENSSH PRIVATE KEY-----\n");
const QString kPassphrase = QStringLiteral("phrase-Ω-42");

// A record's typed value as the box holds it: its type byte, the count, then each field.
std::vector<uint8_t> recordValue(int typeByte,
                                 const std::vector<std::pair<int, vesk::Value>>& fields) {
    vesk::BinaryWriter writer(vesk::Vesk());
    writer.writeByte(typeByte);
    writer.writeByte(int(fields.size()));
    for (const auto& [index, value] : fields) {
        writer.writeByte(index);
        writer.write(value);
    }
    const auto bytes = writer.toBytes();
    return {bytes.begin(), bytes.end()};
}

// A host body as an earlier version wrote it, with its password in the clear.
std::vector<uint8_t> clearHostValue(const QString& id, const QString& password) {
    return recordValue(32, {{0, textValue(id)},
                            {1, "10.0.0.7"},
                            {2, 22},
                            {3, "default"},
                            {4, "root"},
                            {5, textValue(password)},
                            {6, "old"},
                            {7, nullptr},
                            {8, nullptr},
                            {9, nullptr},
                            {10, 0},
                            {11, "utf-8"},
                            {12, 0},
                            {13, nullptr},
                            {14, 2}});
}

// The sync password setting as an earlier version wrote it, in the clear.
std::vector<uint8_t> clearSyncPasswordValue(const QString& password) {
    return recordValue(38, {{0, "syn_pwd"},
                            {1, "云同步密码"},
                            {2, "text"},
                            {3, textValue(password)},
                            {4, nullptr},
                            {5, "杂项"}});
}

class Secrets : public StoreWorld {};

TEST_F(Secrets, NeverReachAFileAndComeBackFromTheSecretServiceAfterARestart) {
    KORVANE_REQUIRE_PEER(keyring, "keyring");
    (void)keyring;
    {
        auto hosts = start<HostServiceLogic>([](HostServiceLogic&) { return true; });
        auto keys = start<CertificateServiceLogic>([](CertificateServiceLogic&) { return true; });
        auto host = std::make_shared<HostModel>("h1", "10.0.0.1", 22, "default", "root", kPassword,
                                                "web", std::nullopt, LoginKind::Password, "utf-8");
        runTask(hosts->addHost(host));
        runTask(keys->addCertificate(std::make_shared<CertificateModel>(
            "c1", "deploy", kPrivateKey.size(), kPrivateKey, kPassphrase)));
        // A log entry about the host, as an error report would carry it.
        runTask(logErrorToFile("Connect fail: " + host->toString()));
    }
    EXPECT_EQ(filesHolding(kPassword.toUtf8()), QStringList());
    EXPECT_EQ(filesHolding("b3BlbnNzaC1rZXktdjEAAAAACmFlczI1Ni1jdHIAAAAGYmNyeXB0"), QStringList());
    EXPECT_EQ(filesHolding(kPassphrase.toUtf8()), QStringList());
    EXPECT_EQ(lookUpWithSecretTool("hosts/h1/password"), kPassword);
    EXPECT_EQ(lookUpWithSecretTool("certificates/c1/privateKey"), kPrivateKey);
    EXPECT_EQ(lookUpWithSecretTool("certificates/c1/privateKeyPassword"), kPassphrase);

    restart();
    auto hosts =
        start<HostServiceLogic>([](HostServiceLogic& s) { return !s.state().hosts.isEmpty(); });
    auto keys = start<CertificateServiceLogic>(
        [](CertificateServiceLogic& s) { return !s.state().certificates.isEmpty(); });
    EXPECT_EQ(hosts->getHostById("h1")->password, kPassword);
    EXPECT_EQ(keys->getCertificateById("c1")->privateKey, kPrivateKey);
    EXPECT_EQ(keys->getCertificateById("c1")->privateKeyPassword, kPassphrase);
    EXPECT_NE(dumpJson(hosts->getHostById("h1")->toJson()).indexOf(kPassword.toUtf8()), -1)
        << "the JSON form carries the real secret";

    runTask(hosts->deleteHost("h1"));
    runTask(keys->deleteCertificate("c1"));
    EXPECT_EQ(lookUpWithSecretTool("hosts/h1/password"), std::nullopt);
    EXPECT_EQ(lookUpWithSecretTool("certificates/c1/privateKey"), std::nullopt);
    EXPECT_EQ(lookUpWithSecretTool("certificates/c1/privateKeyPassword"), std::nullopt);
}

TEST_F(Secrets, TheTokenAndTheSyncPasswordToo) {
    KORVANE_REQUIRE_PEER(keyring, "keyring");
    (void)keyring;
    {
        auto users = start<UserServiceLogic>([](UserServiceLogic&) { return true; });
        auto user = std::make_shared<UserModel>(1);
        user->id = "u1";
        user->token = "tok-8f2a9c";
        runTask(users->addUser(user));
        auto configs = start<ConfigServiceLogic>(
            [](ConfigServiceLogic& s) { return s.state().configs.size() == 17; });
        runTask(configs->updateConfig("syn_pwd", textValue(QStringLiteral("sync-密码-77"))));
    }
    EXPECT_EQ(filesHolding("tok-8f2a9c"), QStringList());
    EXPECT_EQ(filesHolding(QStringLiteral("sync-密码-77").toUtf8()), QStringList());
    EXPECT_EQ(lookUpWithSecretTool("user/u1/token"), "tok-8f2a9c");
    EXPECT_EQ(lookUpWithSecretTool("configs/syn_pwd/value"), "sync-密码-77");

    restart();
    auto users = start<UserServiceLogic>([](UserServiceLogic& s) { return s.isLogin(); });
    EXPECT_EQ(users->state().user.get()->token, "tok-8f2a9c");
    auto configs = start<ConfigServiceLogic>(
        [](ConfigServiceLogic& s) { return s.state().configs.size() == 17; });
    EXPECT_EQ(runTask(configs->loadConfig("syn_pwd"))->textValue(), "sync-密码-77");
}

TEST_F(Secrets, ClearSecretsOfAnEarlierVersionMoveIntoTheSecretService) {
    KORVANE_REQUIRE_PEER(keyring, "keyring");
    (void)keyring;
    writeBoxFile("hosts", "old1", clearHostValue("old1", "clear-pw-1"));
    writeBoxFile("hosts", "old2", clearHostValue("old2", "clear-pw-2"));
    writeBoxFile("configs", "syn_pwd", clearSyncPasswordValue("clear-sync-3"));
    ASSERT_EQ(filesHolding("clear-pw-1").size(), 1);

    auto hosts =
        start<HostServiceLogic>([](HostServiceLogic& s) { return s.state().hosts.size() == 2; });
    EXPECT_EQ(hosts->getHostById("old1")->password, "clear-pw-1");
    EXPECT_EQ(hosts->getHostById("old2")->version, 2) << "nothing else changes";
    auto configs = start<ConfigServiceLogic>(
        [](ConfigServiceLogic& s) { return s.state().configs.size() == 17; });
    EXPECT_EQ(runTask(configs->loadConfig("syn_pwd"))->textValue(), "clear-sync-3");

    EXPECT_EQ(filesHolding("clear-pw-1"), QStringList());
    EXPECT_EQ(filesHolding("clear-pw-2"), QStringList());
    EXPECT_EQ(filesHolding("clear-sync-3"), QStringList());
    EXPECT_EQ(lookUpWithSecretTool("hosts/old1/password"), "clear-pw-1");
    EXPECT_EQ(lookUpWithSecretTool("configs/syn_pwd/value"), "clear-sync-3");

    restart();
    hosts =
        start<HostServiceLogic>([](HostServiceLogic& s) { return s.state().hosts.size() == 2; });
    EXPECT_EQ(hosts->getHostById("old2")->password, "clear-pw-2");
}

}  // namespace
