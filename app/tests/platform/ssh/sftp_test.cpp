// The SFTP client against the loopback sshd's internal-sftp. The server's files are this
// machine's files, so what the client reports and does is checked on the file system here.

#include "platform/ssh/sftp/sftp_client.h"
#include "ssh_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace ssh_test;
namespace fs = std::filesystem;

class Sftp : public ::testing::Test {
protected:
    // A fresh folder in the test user's home, owned by that user and removed after the test.
    std::string remoteFolder(const testing_support::PeerEnv& sshd, const std::string& name) {
        const std::string dir = sshd.get("HOME_DIR") + "/" + name + "-" + std::to_string(getpid());
        fs::remove_all(dir);
        runShellCommand("install -d -o '" + sshd.get("USER") + "' '" + dir + "'");
        _folders.push_back(dir);
        return dir;
    }

    void TearDown() override {
        for (const std::string& dir : _folders) {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    }

private:
    std::vector<std::string> _folders;
};

void own(const testing_support::PeerEnv& sshd, const std::string& path) {
    runShellCommand("chown -h '" + sshd.get("USER") + "' '" + path + "'");
}

std::string randomBytes(std::size_t size) {
    std::mt19937 generator{std::uint32_t(size)};
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = char(generator());
    }
    return bytes;
}

struct Connected {
    std::unique_ptr<SshClient> client;
    std::shared_ptr<SftpClient> sftp;
};

Connected openSftp(const testing_support::PeerEnv& sshd) {
    Connected c{connected(passwordOptions(sshd)), nullptr};
    c.sftp = await(c.client->openSftp());
    return c;
}

// The progress of a transfer, as reported.
struct Progress {
    QList<qint64> reports;
    explicit Progress(SftpTransfer& transfer) {
        QObject::connect(&transfer, &SftpTransfer::progress,
                         [this](qint64 bytes) { reports.append(bytes); });
    }
    bool rising() const { return std::is_sorted(reports.begin(), reports.end()); }
};

TEST_F(Sftp, ListsADirectoryWithTheServersAttributes) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    const std::string dir = remoteFolder(sshd, "sftp-list");
    writeFile(dir + "/a.txt", "hello");
    runShellCommand("touch -d @1700000000 '" + dir + "/a.txt'");
    fs::create_directory(dir + "/sub");
    fs::create_directory_symlink(dir + "/sub", dir + "/link");
    writeFile(dir + "/.hidden", "");
    for (const char* name : {"/a.txt", "/sub", "/link", "/.hidden"}) {
        own(sshd, dir + name);
    }
    auto c = openSftp(sshd);
    const QList<SftpEntry> entries = await(c.sftp->listDirectory(QString::fromStdString(dir)));
    std::map<std::string, SftpAttributes> byName;
    for (const SftpEntry& entry : entries) {
        byName[entry.name.toStdString()] = entry.attributes;
    }
    EXPECT_EQ(byName.size(), 6u);
    for (const char* name : {".", "..", "a.txt", "sub", "link", ".hidden"}) {
        EXPECT_EQ(byName.count(name), 1u) << name;
    }
    EXPECT_EQ(byName["a.txt"].size, 5u);
    EXPECT_EQ(byName["a.txt"].modifiedTime, 1700000000);
    EXPECT_FALSE(byName["a.txt"].isDirectory());
    EXPECT_TRUE(byName["sub"].isDirectory());
    // A listing describes the link itself; stat follows it.
    EXPECT_FALSE(byName["link"].isDirectory());
    EXPECT_TRUE(await(c.sftp->stat(QString::fromStdString(dir + "/link"))).isDirectory());
    EXPECT_EQ(await(c.sftp->realPath(QStringLiteral("."))).toStdString(), sshd.get("HOME_DIR"));
}

TEST_F(Sftp, MakesRenamesAndRemovesAndReportsTheServersRefusals) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    const QString dir = QString::fromStdString(remoteFolder(sshd, "sftp-ops"));
    auto c = openSftp(sshd);
    await(c.sftp->makeDirectory(dir + "/made"));
    EXPECT_TRUE(fs::is_directory((dir + "/made").toStdString()));
    await(c.sftp->rename(dir + "/made", dir + "/renamed"));
    EXPECT_TRUE(fs::is_directory((dir + "/renamed").toStdString()));
    await(c.sftp->removeDirectory(dir + "/renamed"));
    EXPECT_FALSE(fs::exists((dir + "/renamed").toStdString()));
    writeFile((dir + "/file").toStdString(), "x");
    own(sshd, (dir + "/file").toStdString());
    await(c.sftp->removeFile(dir + "/file"));
    EXPECT_FALSE(fs::exists((dir + "/file").toStdString()));

    SshError::Kind kind{};
    EXPECT_TRUE(errorOf(c.sftp->removeFile(dir + "/missing"), &kind).contains("No such file"));
    EXPECT_EQ(kind, SshError::Kind::Sftp);
    EXPECT_FALSE(errorOf(c.sftp->makeDirectory(QStringLiteral("/root/not-allowed"))).isEmpty());
    EXPECT_FALSE(errorOf(c.sftp->listDirectory(dir + "/missing")).isEmpty());
    // The session survives its refusals.
    EXPECT_TRUE(await(c.sftp->stat(dir)).isDirectory());
}

TEST_F(Sftp, UploadAndDownloadAreByteIdenticalWithRisingProgress) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    const std::string dir = remoteFolder(sshd, "sftp-transfer");
    const std::string local = (fs::current_path() / "original").string();
    const std::string content = randomBytes(3 * 1024 * 1024 + 123);
    writeFile(local, content);
    auto c = openSftp(sshd);

    auto upload =
        await(c.sftp->upload(QString::fromStdString(local), QString::fromStdString(dir + "/copy")));
    EXPECT_EQ(upload->totalSize(), qint64(content.size()));
    Progress up(*upload);
    await(upload->waitForFinished());
    EXPECT_EQ(readFile(dir + "/copy"), content);
    EXPECT_TRUE(up.rising());
    ASSERT_FALSE(up.reports.isEmpty());
    EXPECT_EQ(up.reports.last(), qint64(content.size()));

    const std::string back = (fs::current_path() / "back").string();
    auto download = await(
        c.sftp->download(QString::fromStdString(dir + "/copy"), QString::fromStdString(back)));
    EXPECT_EQ(download->totalSize(), qint64(content.size()));
    Progress down(*download);
    await(download->waitForFinished());
    EXPECT_TRUE(readFile(back) == content);
    EXPECT_TRUE(down.rising());
    EXPECT_EQ(down.reports.last(), qint64(content.size()));

    // An empty file arrives empty, with no progress at all.
    writeFile(dir + "/empty", "");
    own(sshd, dir + "/empty");
    const std::string emptyCopy = (fs::current_path() / "empty").string();
    writeFile(emptyCopy, "old content");
    auto empty = await(c.sftp->download(QString::fromStdString(dir + "/empty"),
                                        QString::fromStdString(emptyCopy)));
    Progress none(*empty);
    await(empty->waitForFinished());
    EXPECT_TRUE(none.reports.isEmpty());
    EXPECT_EQ(readFile(emptyCopy), "");
}

// The shells' reads take packets off the socket for every channel of the connection, the
// SFTP replies among them. A transfer's last replies, taken that way, leave nothing on the
// socket to wake the worker; a file that does not end on a whole read shows it at its end.
TEST_F(Sftp, DownloadsEndWhileOtherChannelsOfTheConnectionAreRead) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    const std::string dir = remoteFolder(sshd, "sftp-busy");
    const std::string content = randomBytes(2 * 1024 * 1024 + 16 * 1024);
    writeFile(dir + "/file", content);
    own(sshd, dir + "/file");
    auto c = openSftp(sshd);
    std::vector<std::shared_ptr<SshShell>> shells;
    for (int i = 0; i < 4; ++i) {
        shells.push_back(await(c.client->openShell(SshPtyRequest{})));
    }

    const std::string local = (fs::current_path() / "busy-copy").string();
    for (int round = 0; round < 16; ++round) {
        auto download = await(
            c.sftp->download(QString::fromStdString(dir + "/file"), QString::fromStdString(local)));
        await(download->waitForFinished());
        ASSERT_TRUE(readFile(local) == content) << "round " << round;
    }
}

TEST_F(Sftp, TransfersThatCannotStartFailBeforeAnyTransfer) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    const std::string dir = remoteFolder(sshd, "sftp-refused");
    auto c = openSftp(sshd);
    const QString localDir = QString::fromStdString(fs::current_path().string());
    EXPECT_TRUE(
        errorOf(c.sftp->upload(localDir, QString::fromStdString(dir + "/x"))).contains("folder"));
    EXPECT_FALSE(errorOf(c.sftp->upload(localDir + "/missing", QString::fromStdString(dir + "/x")))
                     .isEmpty());
    EXPECT_TRUE(
        errorOf(c.sftp->download(QString::fromStdString(dir + "/missing"), localDir + "/never"))
            .contains("No such file"));
    EXPECT_FALSE(fs::exists((localDir + "/never").toStdString()));
}

TEST_F(Sftp, UploadPausesResumesAndAborts) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    const std::string dir = remoteFolder(sshd, "sftp-pause");
    const std::string local = (fs::current_path() / "large").string();
    // Big enough that neither upload can end before the pause or the cancel sent right after
    // its start reaches the worker, however late a loaded machine lets this thread run: a
    // random block whose length is no multiple of a write, repeated.
    const std::string block = randomBytes(1024 * 1024 + 7);
    std::string content;
    for (int i = 0; i < 192; ++i) {
        content += block;
    }
    writeFile(local, content);
    auto c = openSftp(sshd);

    auto upload = await(
        c.sftp->upload(QString::fromStdString(local), QString::fromStdString(dir + "/large")));
    upload->pause();
    // The bytes go into one hidden part file beside the target until the last is written.
    const auto partsIn = [&] {
        std::vector<std::string> parts;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".") && name.ends_with(".part")) {
                parts.push_back(entry.path().string());
            }
        }
        return parts;
    };
    ASSERT_EQ(partsIn().size(), 1u);
    EXPECT_FALSE(fs::exists(dir + "/large"));
    // The server answers in order: once a stat sent after the pause is answered, every write
    // sent before it is on the disk, and its acknowledgement is on its way to the transfer.
    const QString remote = QString::fromStdString(partsIn().front());
    const qint64 paused = qint64(await(c.sftp->stat(remote)).size.value_or(0));
    ASSERT_TRUE(waitUntil([&] { return upload->transferred() == paused; }));
    // Nothing more was sent: a second round trip finds the same size.
    EXPECT_EQ(qint64(await(c.sftp->stat(remote)).size.value_or(0)), paused);
    EXPECT_EQ(upload->transferred(), paused);
    EXPECT_LT(paused, qint64(content.size()));
    EXPECT_FALSE(upload->isFinished());
    upload->resume();
    await(upload->waitForFinished());
    EXPECT_EQ(readFile(dir + "/large"), content);
    EXPECT_TRUE(partsIn().empty());

    auto aborted = await(
        c.sftp->upload(QString::fromStdString(local), QString::fromStdString(dir + "/partial")));
    aborted->abort();
    EXPECT_TRUE(errorOf(aborted->waitForFinished()).contains("cancelled"));
    // Neither a half file under the name nor its part file stays.
    EXPECT_FALSE(fs::exists(dir + "/partial"));
    EXPECT_TRUE(partsIn().empty());
    // The session goes on.
    EXPECT_EQ(await(c.sftp->stat(QString::fromStdString(dir + "/large"))).size, content.size());
}

TEST_F(Sftp, AStuckTransferDoesNotHoldUpTheShellOfTheSameConnection) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    const std::string dir = remoteFolder(sshd, "sftp-stuck");
    // The server's open of a FIFO waits until someone writes to it: the SFTP session is stuck.
    const std::string fifo = dir + "/fifo";
    runShellCommand("mkfifo '" + fifo + "'");
    own(sshd, fifo);
    auto c = openSftp(sshd);
    auto shell = await(c.client->openShell(SshPtyRequest{}));
    Collector collector(*shell);

    bool settled = false;
    const QString local = QString::fromStdString((fs::current_path() / "from-fifo").string());
    // The closure outlives the coroutine, whose captures it holds.
    const auto start = [&]() -> QCoro::Task<> {
        try {
            auto transfer = co_await c.sftp->download(QString::fromStdString(fifo), local);
            co_await transfer->waitForFinished();
        } catch (const SshError&) {
            // The server cannot seek in a FIFO; only the wait before matters here.
        }
        settled = true;
    };
    QCoro::Task<> starting = start();
    shell->write("echo round-''trip\n");
    ASSERT_TRUE(collector.waitFor("round-trip"));
    EXPECT_FALSE(settled);

    // A writer lets the server's open go on; the session then answers again.
    std::thread writer([&] { runShellCommand("printf fifo-data > '" + fifo + "'"); });
    const bool done = waitUntil([&] { return settled; });
    writer.join();
    ASSERT_TRUE(done);
    EXPECT_TRUE(await(c.sftp->stat(QString::fromStdString(dir))).isDirectory());
}

}  // namespace
