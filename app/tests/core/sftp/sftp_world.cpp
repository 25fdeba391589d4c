/*
 * Prepares the two sides of a transfer: a remote folder that the tests reach directly on disk and
 * the server reaches over SFTP, and a local download folder. SetUp writes the settings and
 * installs the manual clock before it opens the tab, then starts the panel state on that tab and
 * waits for the first listing. Files made by the helpers are handed to the server's user, since
 * the test process creates them. Tests change the remote side, advance the clock, refresh and then
 * call listed(), which compares the tab's rows with what the server reports.
 */
#include "sftp_world.h"

#include "event_loop.h"
#include "ssh_test_support.h"
#include "task_runner.h"
#include "testing/private_home.h"

#include "core/common/instance_registry.h"
#include "core/logic/config/config_service_logic.h"
#include "core/model/records/config_item.h"
#include "platform/ssh/sftp/sftp_client.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <filesystem>

#include <pwd.h>
#include <unistd.h>

void SftpWorld::SetUp() {
    SshdTermWorld::SetUp();
    if (IsSkipped()) {
        return;
    }
    // The process id keeps test processes that run side by side apart. A folder left by an earlier
    // process with the same id is removed first.
    remoteRoot = sshd("HOME_DIR") + "/sftp-" + std::to_string(getpid());
    std::filesystem::remove_all(remoteRoot);
    remoteFolder("");
    downloads = QString::fromStdString(testing_support::testRoot().string()) + "/downloads";
    QDir(downloads).removeRecursively();
    auto configs = InstanceRegistry::findOrPut<ConfigServiceLogic>();
    // Saved before initState(), and the wait for a non-empty downloadPath further down shows that
    // the state has picked a path up.
    runTask(configs->saveConfig(std::make_shared<ConfigItem>(
        "sftp_download_path", "", "text", vesk::Value(downloads.toStdString()), "")));
    setFollow(false);

    clock = std::make_shared<ManualTimerSource>();
    // Installed before the tab and the state exist, so that they start out on the test clock.
    TimerSource::install(clock);
    tab = open(passwordHost(QStringLiteral("sftp")));
    ASSERT_TRUE(tab->sftpClient) << screen(*tab).toStdString();
    // The tab's first working directory arrives first: arriving after a test turned following
    // on, it would move the panel away from the folder set here.
    ASSERT_TRUE(
        spinUntil([&] { return tab->currentPath() == QString::fromStdString(sshd("HOME_DIR")); }));
    tab->pathController.set(remote(""));
    state = std::make_shared<SftpWidgetState>();
    state->initState(tab);
    ASSERT_TRUE(spinUntil([&] { return !state->downloadPath.isEmpty(); }));
    ASSERT_TRUE(listed());
}

void SftpWorld::TearDown() {
    // After a skip, the tab, the state and the clock were not set up, and only the base has
    // something to undo.
    if (!IsSkipped()) {
        std::filesystem::remove_all(remoteRoot);
        QDir(downloads).removeRecursively();
        logic->state->fileTasks.clear();
        state.reset();
        tab.reset();
        TimerSource::install(nullptr);
    }
    SshdTermWorld::TearDown();
}

// Names may hold quotes and "$(...)": no shell sees them.
void SftpWorld::giveToServerUser(const std::string& path) {
    const passwd* user = ::getpwnam(sshd("USER").c_str());
    ASSERT_NE(user, nullptr);
    // lchown() changes a symbolic link itself and not its target. A failed assertion returns from
    // this helper alone, so its callers still return their path.
    ASSERT_EQ(::lchown(path.c_str(), user->pw_uid, user->pw_gid), 0) << path;
}

std::string SftpWorld::remoteFolder(const std::string& name) {
    const std::string path = name.empty() ? remoteRoot : remoteRoot + "/" + name;
    // Missing parents are created too, but only the last folder changes owner: for "a/b", a new
    // "a" stays with the test process.
    std::filesystem::create_directories(path);
    giveToServerUser(path);
    return path;
}

std::string SftpWorld::putRemote(const std::string& name, const std::string& bytes) {
    const std::string path = remoteRoot + "/" + name;
    ssh_test::writeFile(path, bytes);
    giveToServerUser(path);
    return path;
}

QStringList SftpWorld::names() const {
    QStringList names;
    for (const FileItem& item : tab->fileItems.get()) {
        names.append(item.name);
    }
    return names;
}

bool SftpWorld::listed() {
    // The server's own listing of the path field, through a client of its own.
    const QString folder = tab->pathController();
    QStringList expected;
    try {
        for (const SftpEntry& entry : runTask(tab->sftpClient->listDirectory(folder))) {
            expected.append(entry.name);
        }
    } catch (const std::exception&) {
        // If the server cannot list the folder, the panel is expected to show no rows.
        return spinUntil([&] { return tab->fileItems.isEmpty(); });
    }
    // Both sides are sorted, so this says nothing about the order of the rows. The expected names
    // are read once, so a change on the server during the wait is not noticed.
    expected.sort();
    return spinUntil([&] {
        QStringList shown = names();
        shown.sort();
        return shown == expected;
    });
}

QStringList SftpWorld::rowsOf(const QString& folder) {
    tab->pathController.set(folder);
    // The refresh guard runs on this clock, and without the step a refresh soon after another
    // could be held back.
    clock->advance(std::chrono::seconds(1));
    state->refreshFiles();
    EXPECT_TRUE(listed()) << folder.toStdString();
    return names();
}

void SftpWorld::setFollow(bool on) {
    auto configs = InstanceRegistry::findOrPut<ConfigServiceLogic>();
    runTask(configs->saveConfig(
        std::make_shared<ConfigItem>("sftp_auto_follow", "", "switch", vesk::Value(on), "")));
}

QStringList SftpWorld::toasts() const {
    QStringList shown;
    for (const RecordedFeedback& toast : feedback->recorded("toast")) {
        shown.append(toast.title + ":" + toast.text);
    }
    return shown;
}

QByteArray SftpWorld::sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Cannot equal a hex digest, so a comparison with an expected hash fails with a readable
        // value.
        return "<missing>";
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

QStringList SftpWorld::partsIn(const QString& folder) {
    QStringList parts;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden | QDir::System)) {
        parts.append(dir.filePath(name));
    }
    return parts;
}

std::shared_ptr<TermModel> SftpWorld::showOn(const testing_support::PeerEnv& server,
                                             const QString& id) {
    auto host = passwordHost(id);
    host->port = server.getInt("PORT");
    // The answer must be in place before open(), which is when the host key question can come.
    feedback->answerHostKey(true);
    auto shown = open(host);
    EXPECT_TRUE(shown->sftpClient) << screen(*shown).toStdString();
    shown->pathController.set(remote(""));
    // The panel state moves to the new tab, but the member `tab` stays on the first one, and
    // names() and listed() keep reading that one.
    state->setTab(shown);
    return shown;
}
