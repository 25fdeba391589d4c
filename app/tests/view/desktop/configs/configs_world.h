#pragma once
// The settings controller's world: the service on one local server and the download host on
// another, the temporary folder inside the test's own folder, the test clock installed and
// throw-away signing material (made once per run) that the controller trusts.

#include "common/async_task.h"
#include "common/error_route.h"
#include "core/configs/configs_logic.h"
#include "core/logic/active_status/active_status_service_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "core/storage/error_log.h"

#include "manual_timer_source.h"
#include "service_world.h"
#include "signing_kit.h"
#include "testing/private_home.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

#include <unistd.h>

// What the error log holds now.
inline QByteArray errorLog() {
    QFile file(errorLogPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ConfigsWorld : public ServiceWorld {
protected:
    static void SetUpTestSuite() {
        kitFolder = new QTemporaryDir;
        kit = new SigningKit(kitFolder->path());
    }
    static void TearDownTestSuite() {
        delete kit;
        kit = nullptr;
        delete kitFolder;
        kitFolder = nullptr;
    }

    void SetUp() override {
        ServiceWorld::SetUp();
        temp = QString::fromStdString((testing_support::testRoot() / "tmp").string());
        QDir(temp).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(temp));
        previousTemp = qEnvironmentVariableIsSet("TMPDIR")
                           ? std::optional<QByteArray>(qgetenv("TMPDIR"))
                           : std::nullopt;
        qputenv("TMPDIR", temp.toUtf8());
        clock = std::make_shared<ManualTimerSource>();
        TimerSource::install(clock);
        // As the program does: what nobody caught goes to the error log.
        setErrorLogWriter([](const QString& entry) { runDetached(logErrorToFile(entry)); });
    }
    void TearDown() override {
        ServiceWorld::TearDown();
        setErrorLogWriter({});
        TimerSource::install(nullptr);
        if (previousTemp) {
            qputenv("TMPDIR", *previousTemp);
        } else {
            qunsetenv("TMPDIR");
        }
    }

    std::shared_ptr<ConfigsLogic> registerLogic() {
        return InstanceRegistry::put(std::make_shared<ConfigsLogic>(
            InstallerVerifier(kit->anchorPem(), QStringLiteral("Korvane"))));
    }

    // The service names release `version`, whose installer the download host serves at
    // "/dl/setup.run" (asked for with the query "x=1") with its signature beside it.
    void serveRelease(int version, const QByteArray& installer,
                      std::optional<QByteArray> signature = std::nullopt,
                      const QString& note = QStringLiteral("修复了一些问题\n提升了速度"),
                      const std::string& name = "setup.run") {
        OrderedJson reply = parseJson(R"({"success":true,"data":{"createAt":"2026-12-01"}})");
        reply["data"]["versNum"] = version;
        reply["data"]["downUrl"] = downloads.baseUrl() + "/dl/" + name + "?x=1";
        reply["data"]["note"] = note.toStdString();
        server.on("GET", "/versions/0",
                  testing_support::HttpReply::json(dumpJson(reply).toStdString()));
        testing_support::HttpReply file;
        file.contentType = "application/octet-stream";
        file.body = installer.toStdString();
        downloads.on("GET", "/dl/" + name, file);
        downloads.on("HEAD", "/dl/" + name, testing_support::HttpReply());
        testing_support::HttpReply signed_;
        signed_.contentType = "application/pkcs7-signature";
        signed_.body = (signature ? *signature : kit->sign(installer)).toStdString();
        downloads.on("GET", "/dl/" + name + ".p7s", signed_);
    }

    QString updateFolder() const {
        return temp + QStringLiteral("/Korvane_update_%1").arg(::geteuid());
    }
    QString installerPath(const QString& name = QStringLiteral("setup.run")) const {
        return updateFolder() + "/" + name + "?x=1";
    }
    // Every file under the temporary folder.
    QStringList tempFiles() const {
        QStringList files;
        for (const QFileInfo& info :
             QDir(updateFolder()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            files.append(info.fileName());
        }
        return files;
    }

    std::shared_ptr<UserModel> signIn() {
        auto user = std::make_shared<UserModel>(1);
        user->id = "u1";
        user->token = "tok-1";
        runTask(InstanceRegistry::findOrPut<UserServiceLogic>()->addUser(user));
        return user;
    }

    static inline QTemporaryDir* kitFolder = nullptr;
    static inline SigningKit* kit = nullptr;
    testing_support::TestHttpServer downloads;
    std::shared_ptr<ManualTimerSource> clock;
    QString temp;
    std::optional<QByteArray> previousTemp;
};
