// Transfers through a server whose SFTP is throttled, so that each can be caught midway:
// progress, pause and resume, cancel, and a tab closed while its download runs. The
// throttle is a relay between sshd and OpenSSH's sftp-server, kept with the test's files
// on the server's side. Past the bytes its gate allows (half a file's at first) it holds
// each direction until the test allows more: however slowly the test runs, no transfer ends
// before the test has caught it.

#include "sftp_world.h"

#include "event_loop.h"
#include "qt_printers.h"
#include "ssh_test_support.h"
#include "testing/private_home.h"
#include "testing/sshd_server.h"

#include "core/storage/data_folder.h"
#include "core/term/term_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace {

using namespace std::chrono_literals;

constexpr qint64 kThrottledBytes = 6'000'000;
constexpr qint64 kHeldBytes = kThrottledBytes / 2;
constexpr auto kOldMode = std::filesystem::perms(0640);

// Both directions at about 1.5 MB/s. A direction that has moved more bytes than the gate
// file beside the relay allows waits until it allows more, for five minutes at most, so that
// a relay whose session died while it waited does not outlive the test.
const char* const kThrottle = R"(#!/usr/bin/python3
import os, selectors, subprocess, sys, time
RATE = 1_500_000
GATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'gate')
def allowed():
    with open(GATE) as f:
        return int(f.read())
child = subprocess.Popen(['/usr/lib/openssh/sftp-server'], stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, bufsize=0)
pairs = {0: child.stdin.fileno(), child.stdout.fileno(): 1}
moved = dict.fromkeys(pairs, 0)
sel = selectors.DefaultSelector()
for source in pairs:
    sel.register(source, selectors.EVENT_READ)
while pairs:
    for key, _ in sel.select():
        data = os.read(key.fd, 16384)
        if not data:
            sel.unregister(key.fd)
            target = pairs.pop(key.fd)
            os.close(target)
            continue
        moved[key.fd] += len(data)
        waited = 0
        while moved[key.fd] > allowed() and waited < 300:
            time.sleep(0.05)
            waited += 0.05
        time.sleep(len(data) / RATE)
        view = memoryview(data)
        while view:
            view = view[os.write(pairs[key.fd], view):]
)";

// A relay that takes posix-rename out of the server's version reply, so that an upload
// renames as version 3 does, and acts on the rename of a part file over its target as the
// file "rename" beside it says: "refuse" answers it with a failure of its own, "drop" ends
// the session there, anything else passes it on.
const char* const kWithoutPosixRename = R"(#!/usr/bin/python3
import os, struct, subprocess, threading
HERE = os.path.dirname(os.path.abspath(__file__))
child = subprocess.Popen(['/usr/lib/openssh/sftp-server'], stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, bufsize=0)
out = threading.Lock()
def exact(fd, n):
    data = b''
    while len(data) < n:
        more = os.read(fd, n - len(data))
        if not more:
            return None
        data += more
    return data
def packets(fd):
    while True:
        head = exact(fd, 4)
        body = head and exact(fd, struct.unpack('>I', head)[0])
        if not body:
            return
        yield body
def send(fd, body):
    view = memoryview(struct.pack('>I', len(body)) + body)
    with out:
        while view:
            view = view[os.write(fd, view):]
def string(body, at):
    n = struct.unpack_from('>I', body, at)[0]
    return body[at + 4:at + 4 + n], at + 4 + n
def answers():
    for body in packets(child.stdout.fileno()):
        if body[0] == 2:
            at, kept = 5, b''
            while at < len(body):
                name, end = string(body, at)
                _, end = string(body, end)
                if name != b'posix-rename@openssh.com':
                    kept += body[at:end]
                at = end
            body = body[:5] + kept
        send(1, body)
    os._exit(0)
threading.Thread(target=answers, daemon=True).start()
for body in packets(0):
    if body[0] == 18 and string(body, 5)[0].endswith(b'.part'):
        with open(os.path.join(HERE, 'rename')) as f:
            mode = f.read().strip()
        if mode == 'drop':
            os._exit(0)
        if mode == 'refuse':
            text = b'refused by the relay'
            send(1, bytes([101]) + body[1:5] + struct.pack('>I', 4) +
                 struct.pack('>I', len(text)) + text + struct.pack('>I', 0))
            continue
    view = memoryview(struct.pack('>I', len(body)) + body)
    while view:
        view = view[os.write(child.stdin.fileno(), view):]
child.stdin.close()
child.wait()
)";

// A server of the test's own whose SFTP subsystem is the relay `script`, kept in `folder`.
void startRelayed(std::optional<testing_support::SshdServer>& server, const std::string& folder,
                  const char* script) {
    ssh_test::writeFile(folder + "/relay", script);
    std::filesystem::permissions(folder + "/relay", std::filesystem::perms(0755));
    server.emplace(std::vector<std::string>{"Subsystem sftp " + folder + "/relay"});
}

class SftpThrottled : public SftpWorld {
protected:
    void SetUp() override {
        SftpWorld::SetUp();
        if (IsSkipped()) {
            return;
        }
        const std::string fakes = remoteFolder(".fakes");
        allowThroughGate(kHeldBytes);
        startRelayed(throttled, fakes, kThrottle);
        if (!throttled->env()) {
            GTEST_SKIP() << throttled->whyNot();
        }
        slow = showOn(*throttled->env(), QStringLiteral("slow"));
        ASSERT_TRUE(spinUntil([&] { return !slow->fileItems.isEmpty(); }));
    }
    void TearDown() override {
        // The relays waiting at the gate see their sessions' end and go.
        if (throttled) {
            openGate();
        }
        slow.reset();
        SftpWorld::TearDown();
        throttled.reset();
    }
    // Bytes each direction of a session may move; the relays read it at every chunk, so it
    // is written whole under another name first.
    void allowThroughGate(qint64 bytes) {
        const std::string gate = remoteFolder(".fakes") + "/gate";
        ssh_test::writeFile(gate + ".new", std::to_string(bytes));
        std::filesystem::rename(gate + ".new", gate);
    }
    void openGate() { allowThroughGate(std::numeric_limits<qint64>::max()); }
    std::shared_ptr<FileManager> only() const {
        EXPECT_EQ(logic->state->fileTasks.size(), 1);
        return logic->state->fileTasks.isEmpty() ? nullptr : logic->state->fileTasks.at(0);
    }
    QString localFile(const char* name, qint64 bytes) {
        const QString path =
            QString::fromStdString(testing_support::testRoot().string()) + "/" + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QByteArray block(64 * 1024, '\0');
        for (qint64 written = 0; written < bytes; written += block.size()) {
            for (qsizetype i = 0; i < block.size(); ++i) {
                block[i] = char((written + i) * 7 % 251);
            }
            file.write(block.constData(), std::min<qint64>(block.size(), bytes - written));
        }
        return path;
    }
    // Waits until the transfer's count stands still, as it does once nothing is in flight.
    void waitForStill(const FileManager& task) {
        int64_t last = -1;
        ASSERT_TRUE(spinUntil(
            [&] {
                const int64_t now = task.transferred();
                const bool still = now == last;
                last = now;
                spinFor(500);
                return still && now == task.transferred();
            },
            30000));
    }

    // Once a tenth of the task's file has moved, the server's process of the slow tab's
    // connection is killed; returns once the task has failed.
    void killMidway(const FileManager& task) {
        ASSERT_TRUE(spinUntil([&] { return task.transferred() > kThrottledBytes / 10; }, 30000));
        // The parent of a command is the server's process of this connection.
        const QByteArray session =
            runTask(slow->sshClient->exec(QStringLiteral("printf %s $PPID"))).output;
        ASSERT_FALSE(session.isEmpty());
        ssh_test::runShellCommand("kill -9 " + session.toStdString());
        ASSERT_TRUE(spinUntil([&] { return !task.failure().isEmpty(); }, 30000));
    }

    std::optional<testing_support::SshdServer> throttled;
    std::shared_ptr<TermModel> slow;
};

TEST_F(SftpThrottled, PauseHoldsTheRemoteFileAndResumeEndsWhole) {
    const QString source = localFile("paused.bin", kThrottledBytes);
    QList<int64_t> seen;
    state->upLoadFiles({source});
    const auto upload = only();
    QObject::connect(&upload->transferred, &ObservableSignal::changed, &upload->transferred,
                     [&] { seen.append(upload->transferred()); });
    ASSERT_TRUE(spinUntil([&] { return upload->transferred() > kThrottledBytes / 5; }, 30000));
    state->togglePause(upload);
    EXPECT_EQ(upload->status(), FileStatus::Paused);
    waitForStill(*upload);
    // Only the pause holds the rest back now.
    openGate();
    waitForStill(*upload);
    // The bytes go into a hidden part file until the last one is in.
    EXPECT_FALSE(std::filesystem::exists(remoteRoot + "/paused.bin"));
    const QStringList parts = partsIn(remote(""));
    ASSERT_EQ(parts.size(), 1);
    const auto held = std::filesystem::file_size(parts.front().toStdString());
    EXPECT_LT(qint64(held), kThrottledBytes);
    spinFor(1000);
    EXPECT_EQ(std::filesystem::file_size(parts.front().toStdString()), held);

    state->togglePause(upload);
    EXPECT_EQ(upload->status(), FileStatus::Running);
    ASSERT_TRUE(spinWhileMoving([&] { return upload->isFinished(); },
                                [&] { return upload->transferred(); }));
    EXPECT_EQ(sha256Of(remote("paused.bin")), sha256Of(source));
    EXPECT_EQ(partsIn(remote("")), QStringList());
    ASSERT_GT(seen.size(), 10);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "progress only grows";
}

TEST_F(SftpThrottled, CancelRemovesTheRowAndThePartAndAClosedTabFails) {
    ssh_test::writeFile(remoteRoot + "/big.bin", std::string(kThrottledBytes, 'b'));
    giveToServerUser(remoteRoot + "/big.bin");
    state->downloadEntry("big.bin", false);
    const auto download = only();
    ASSERT_TRUE(spinUntil([&] { return download->transferred() > kThrottledBytes / 10; }, 30000));
    EXPECT_EQ(partsIn(downloads).size(), 1);
    state->cancelTask(download);
    EXPECT_TRUE(logic->state->fileTasks.isEmpty());
    ASSERT_TRUE(spinUntil([&] { return partsIn(downloads).isEmpty(); }, 30000));
    EXPECT_FALSE(QFileInfo::exists(downloads + "/big.bin"));

    // The same session again: what the first download moved counts against the gate.
    allowThroughGate(2 * kHeldBytes);
    state->downloadEntry("big.bin", false);
    const auto again = only();
    ASSERT_TRUE(spinUntil([&] { return again->transferred() > 0; }, 30000));
    logic->closeTerm(slow->id);
    ASSERT_TRUE(spinUntil([&] { return !again->failure().isEmpty(); }, 30000))
        << again->status() << " " << again->transferred();
    EXPECT_FALSE(again->isFinished());
    EXPECT_EQ(toasts().filter("文件下载失败:").size(), 1) << toasts().join('\n').toStdString();
    EXPECT_EQ(toasts().filter("传输完毕").size(), 0);
    EXPECT_TRUE(partsIn(downloads).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(downloads + "/big.bin"));
}

struct KilledCase {
    const char* name;
    bool upload;
};

// The server's process of the connection dies in the middle of a transfer over an older
// copy of the file: the older copies on both sides stay as they were, nothing half written
// stands under the file's name, and the row shows the failure.
TEST_F(SftpThrottled, AKilledSessionLeavesTheOldFileOnBothSides) {
    const KilledCase cases[] = {{"download", false}, {"upload", true}};
    for (const KilledCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool upload = c.upload;
        const std::string name = std::string("killed-") + c.name + ".bin";
        const QString old = upload ? remote(name) : downloads + "/" + QString::fromStdString(name);
        putRemote(name, upload ? "old copy" : std::string(kThrottledBytes, 'r'));
        if (!upload) {
            QDir().mkpath(downloads);
            ssh_test::writeFile(old.toStdString(), "old copy");
        }
        std::filesystem::permissions(old.toStdString(), kOldMode);
        if (upload) {
            state->upLoadFiles({localFile(name.c_str(), kThrottledBytes)});
        } else {
            state->downloadEntry(QString::fromStdString(name), false);
        }
        const auto task = only();
        ASSERT_NO_FATAL_FAILURE(killMidway(*task));
        EXPECT_FALSE(task->isFinished());
        // A lost connection, told apart from a refusal of the server's.
        EXPECT_EQ(task->failureKind(), TransferFailure::ConnectionLost);
        EXPECT_EQ(task->failure(),
                  QString::fromStdString(name) + "：与服务器的连接已断开，传输未完成");
        EXPECT_EQ(ssh_test::readFile(old.toStdString()), "old copy");
        EXPECT_EQ(std::filesystem::status(old.toStdString()).permissions(), kOldMode);
        EXPECT_TRUE(partsIn(downloads).isEmpty());
        if (upload) {
            // Nothing can reach the server any more: its part file stays, hidden.
            EXPECT_LE(partsIn(remote("")).size(), 1);
        }
        logic->state->fileTasks.clear();
        slow = showOn(*throttled->env(), QStringLiteral("slow-") + QLatin1String(c.name));
        ASSERT_TRUE(spinUntil([&] { return !slow->fileItems.isEmpty(); }));
    }
}

}  // namespace

// An upload's session is killed midway: nothing can reach the server to take its hidden
// part away, so the tab's next connection to that server does, and the older copy under
// the file's name stays as it was. The part of an upload that another tab of the same
// server holds paused is in use and stays; that upload then ends whole.
TEST_F(SftpThrottled, AReconnectRemovesThePartOfAnUploadKilledWithItsSession) {
    const auto other = showOn(*throttled->env(), QStringLiteral("other"));
    const QString held = localFile("held.bin", kThrottledBytes);
    state->upLoadFiles({held});
    const auto paused = only();
    ASSERT_TRUE(spinUntil([&] { return paused->transferred() > 0; }, 30000));
    state->togglePause(paused);
    waitForStill(*paused);

    putRemote("killed.bin", "old copy");
    std::filesystem::permissions(remoteRoot + "/killed.bin", kOldMode);
    state->setTab(slow);
    state->upLoadFiles({localFile("killed.bin", kThrottledBytes)});
    ASSERT_EQ(logic->state->fileTasks.size(), 2);
    const auto killed = logic->state->fileTasks.at(1);
    ASSERT_NO_FATAL_FAILURE(killMidway(*killed));
    const auto partsOf = [&](const char* name) {
        return partsIn(remote("")).filter(QLatin1String(name));
    };
    ASSERT_EQ(partsOf("killed.bin").size(), 1);
    ASSERT_EQ(partsOf("held.bin").size(), 1);

    runTask(slow->reConnect(logic->onDataWritten()));
    ASSERT_EQ(slow->status.get(), TermStatus::Connected) << screen(*slow).toStdString();
    EXPECT_TRUE(spinUntil([&] { return partsOf("killed.bin").isEmpty(); }, 30000));
    EXPECT_EQ(ssh_test::readFile(remoteRoot + "/killed.bin"), "old copy");
    EXPECT_EQ(std::filesystem::status(remoteRoot + "/killed.bin").permissions(), kOldMode);
    EXPECT_EQ(partsOf("held.bin").size(), 1);

    openGate();
    state->togglePause(paused);
    ASSERT_TRUE(spinWhileMoving([&] { return paused->isFinished(); },
                                [&] { return paused->transferred(); }))
        << paused->failure().toStdString();
    EXPECT_EQ(sha256Of(remote("held.bin")), sha256Of(held));
    EXPECT_EQ(partsIn(remote("")), QStringList());
}

namespace {

class SftpWithoutPosixRename : public SftpWorld {
protected:
    void SetUp() override {
        SftpWorld::SetUp();
        if (IsSkipped()) {
            return;
        }
        const std::string fakes = remoteFolder(".fakes");
        renameMode("pass");
        startRelayed(relayed, fakes, kWithoutPosixRename);
        if (!relayed->env()) {
            GTEST_SKIP() << relayed->whyNot();
        }
        QFile::remove(record());
        plain = showOn(*relayed->env(), QStringLiteral("plain"));
        ASSERT_TRUE(spinUntil([&] { return !plain->fileItems.isEmpty(); }));
    }
    void TearDown() override {
        plain.reset();
        SftpWorld::TearDown();
        relayed.reset();
    }
    void renameMode(const std::string& mode) {
        ssh_test::writeFile(remoteFolder(".fakes") + "/rename", mode);
    }
    // The record the next session reads, as the program keeps it in its data folder.
    static QString record() { return QDir(productFolder()).filePath("upload_leftovers"); }
    // The hidden files of the remote root beside the relay's folder.
    QStringList hidden() const {
        QStringList names =
            QDir(remote("")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeIf([](const QString& name) { return !name.startsWith('.'); });
        return names;
    }
    std::shared_ptr<FileManager> uploadOver(const std::string& name, const QByteArray& bytes) {
        putRemote(name, "old copy");
        std::filesystem::permissions(remoteRoot + "/" + name, kOldMode);
        const QString source =
            QString::fromStdString(testing_support::testRoot().string() + "/" + name);
        ssh_test::writeFile(source.toStdString(), bytes.toStdString());
        logic->state->fileTasks.clear();
        state->upLoadFiles({source});
        const auto task = logic->state->fileTasks.at(0);
        EXPECT_TRUE(
            spinUntil([&] { return task->isFinished() || !task->failure().isEmpty(); }, 30000));
        return task;
    }

    std::optional<testing_support::SshdServer> relayed;
    std::shared_ptr<TermModel> plain;
};

struct RenameCase {
    const char* mode;
    bool arrives;  // the new copy stands under the name once the upload has ended
};

// Without posix-rename the older copy steps aside under a hidden name for the new one to
// move in: the new copy arrives whole, or a refused rename puts the older one back, and
// nothing hidden stays either way.
TEST_F(SftpWithoutPosixRename, AnUploadReplacesTheOlderCopyOrPutsItBack) {
    const RenameCase cases[] = {{"pass", true}, {"refuse", false}};
    for (const RenameCase& c : cases) {
        SCOPED_TRACE(c.mode);
        renameMode(c.mode);
        const std::string name = std::string("over-") + c.mode + ".txt";
        const auto task = uploadOver(name, "new copy");
        EXPECT_EQ(task->isFinished(), c.arrives) << task->failure().toStdString();
        if (!c.arrives) {
            EXPECT_EQ(task->failureKind(), TransferFailure::ServerRefused);
            EXPECT_TRUE(
                task->failure().startsWith(QString::fromStdString(name) + "：服务器拒绝了传输（"))
                << task->failure().toStdString();
            EXPECT_TRUE(task->failure().contains("refused by the relay"))
                << task->failure().toStdString();
        }
        EXPECT_EQ(ssh_test::readFile(remoteRoot + "/" + name), c.arrives ? "new copy" : "old copy");
        EXPECT_EQ(std::filesystem::status(remoteRoot + "/" + name).permissions(), kOldMode);
        EXPECT_EQ(hidden(), QStringList());
    }
}

// The session ends between the older copy's step aside and the new one's move in: the next
// session to the server, also one of a later run of the program, puts the older copy back
// under its name and takes the part away.
TEST_F(SftpWithoutPosixRename, TheNextSessionPutsBackWhatADroppedOneLeftAside) {
    renameMode("drop");
    const auto task = uploadOver("dropped.txt", "new copy");
    EXPECT_FALSE(task->isFinished());
    EXPECT_FALSE(std::filesystem::exists(remoteRoot + "/dropped.txt"));
    ASSERT_EQ(hidden().size(), 2) << hidden().join(',').toStdString();
    // Recorded as the upload's job ends, just after it has told of its failure.
    ASSERT_TRUE(spinUntil([&] { return QFileInfo::exists(record()); }));

    renameMode("pass");
    const auto next = showOn(*relayed->env(), QStringLiteral("next"));
    ASSERT_TRUE(spinUntil([&] { return hidden().isEmpty(); }, 30000))
        << hidden().join(',').toStdString();
    EXPECT_EQ(ssh_test::readFile(remoteRoot + "/dropped.txt"), "old copy");
    EXPECT_EQ(std::filesystem::status(remoteRoot + "/dropped.txt").permissions(), kOldMode);
    EXPECT_TRUE(spinUntil([&] { return !QFileInfo::exists(record()); }));

    // What an earlier run of the program recorded: a part to remove, and an older copy
    // moved aside, one whose name is free again and one whose new copy got there.
    const std::string root = remoteRoot;
    putRemote(".a.txt.1.part", "part");
    putRemote(".b.txt.2.old", "old b");
    putRemote(".c.txt.3.old", "old c");
    putRemote("c.txt", "new c");
    const testing_support::PeerEnv& env = *relayed->env();
    const QByteArray server =
        QByteArray::fromStdString(env.get("USER") + "@" + env.get("HOST") + ":" + env.get("PORT"));
    QByteArray lines;
    for (const auto& [path, restoreTo] : std::vector<std::pair<std::string, std::string>>{
             {root + "/.a.txt.1.part", ""},
             {root + "/.b.txt.2.old", root + "/b.txt"},
             {root + "/.c.txt.3.old", root + "/c.txt"}}) {
        lines += server.toPercentEncoding() + '\t' +
                 QByteArray::fromStdString(path).toPercentEncoding() + '\t' +
                 QByteArray::fromStdString(restoreTo).toPercentEncoding() + '\n';
    }
    QFile written(record());
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(lines);
    written.close();
    const auto later = showOn(*relayed->env(), QStringLiteral("later"));
    ASSERT_TRUE(spinUntil([&] { return hidden().isEmpty(); }, 30000))
        << hidden().join(',').toStdString();
    EXPECT_EQ(ssh_test::readFile(root + "/b.txt"), "old b");
    EXPECT_EQ(ssh_test::readFile(root + "/c.txt"), "new c");
    EXPECT_TRUE(spinUntil([&] { return !QFileInfo::exists(record()); }));
}

}  // namespace
