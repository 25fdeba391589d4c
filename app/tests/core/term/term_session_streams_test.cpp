// The shell's streams of a live tab: the GBK codec path with its [tab id, text] events and
// a character split across two writes, the "utf-8" path's empty events, and reconnects
// that bring a dropped or failed tab back to a prompt, and reconnects that cannot log in.

#include "ssh_test_support.h"
#include "term_world.h"

#include "common/timer_source.h"
#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "core/term/terminal_text.h"
#include "platform/ssh/sftp/sftp_client.h"
#include "platform/ssh/ssh_client.h"

#include "vantle/terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <unistd.h>

namespace {

using ssh_test::readFile;

// Goes into the host's encoding with its description, so the tests also cover finding the codec
// from such a label.
const QString kGbk = QStringLiteral("gbk (compatible with GB-2312)");

// Records what the shell streams of a test's tabs report through logic->onDataWritten(), the same
// object that the tests hand to reConnect. The list is not cleared between tabs, so a test that
// opens two has to tell their events apart.
class TermStreams : public SshdTermWorld {
protected:
    // The base runs first because the connect needs logic. Connecting here, before a tab opens,
    // also records the events of the first prompt.
    void SetUp() override {
        SshdTermWorld::SetUp();
        QObject::connect(&logic->onDataWritten(), &TermOutputEvents::written,
                         [this](const QStringList& event) { events.append(event); });
    }

    // EXPECT and not ASSERT, because a gtest ASSERT cannot return from a function that has a
    // value. A missing prompt is therefore recorded, and the test goes on with the tab.
    std::shared_ptr<TermModel> openAtPrompt(const QString& id, const QString& encoding) {
        auto tab = open(passwordHost(id, encoding));
        EXPECT_TRUE(waitForScreen(*tab, kPrompt)) << screen(*tab).toStdString();
        return tab;
    }

    // In order of arrival: [tab id, text] from a codec host, an empty list from a "utf-8" host.
    QList<QStringList> events;
};

TEST_F(TermStreams, AGbkHostJoinsACharacterSplitAcrossWritesAndSendsGbkBytes) {
    // Octal 304 and 343 are C4 and E3. The pause lets the first byte arrive alone, so the decoder
    // has to hold it until the second comes.
    const auto tab = openAtPrompt(QStringLiteral("gbk"), kGbk);
    // 你 is C4 E3 in GBK; the server writes its two bytes apart.
    EXPECT_TRUE(runShows(*tab, QStringLiteral("printf '\\304'; sleep 0.3; printf '\\343-done\\n'"),
                         QStringLiteral("你-done")))
        << screen(*tab).toStdString();
    // The echoed command holds only octal escapes, so the single 你 can come only from the output.
    // A half decoded by itself would show as U+FFFD instead.
    EXPECT_EQ(screen(*tab).count(QStringLiteral("你")), 1);
    EXPECT_FALSE(screen(*tab).contains(QChar(0xFFFD)));

    // One output may be spread over several events, so their texts are joined before the search.
    QString written;
    for (const QStringList& event : events) {
        // ASSERT, as the next lines index both entries.
        ASSERT_EQ(event.size(), 2);
        EXPECT_EQ(event[0], tab->id);
        written += event[1];
    }
    EXPECT_TRUE(written.contains(QStringLiteral("你-done")));

    const std::string typed = remoteFile("gbk-typed");
    // A file left by an earlier run could satisfy the comparison below before anything is typed.
    std::filesystem::remove(typed);
    typeLine(*tab, QStringLiteral("head -c2 | od -An -tx1 > ") + QString::fromStdString(typed));
    // The character is typed only after the whole command is echoed, so that the two lines do not
    // mix.
    ASSERT_TRUE(ssh_test::waitUntil([&] {
        return screen(*tab).endsWith(QStringLiteral("> ") + QString::fromStdString(typed));
    }));
    // head takes the first two bytes of the line and leaves the line end. In GBK they are c4 e3;
    // sent as UTF-8, 你 is E4 BD A0 and the file would read e4 bd.
    typeLine(*tab, QStringLiteral("你"));
    EXPECT_TRUE(ssh_test::waitUntil([&] { return readFile(typed) == " c4 e3\n"; }))
        << readFile(typed);
    std::filesystem::remove(typed);
}

TEST_F(TermStreams, AUtf8HostRaisesOnlyEmptyEventsAndShowsUtf8) {
    // The same character as UTF-8 is E4 BD A0, octal 344 275 240, here split after its second
    // byte.
    const auto tab = openAtPrompt(QStringLiteral("utf8"), QStringLiteral("utf-8"));
    EXPECT_TRUE(runShows(*tab,
                         QStringLiteral("printf '\\344\\275'; sleep 0.3; printf '\\240-ok\\n'"),
                         QStringLiteral("你-ok")));
    // Without this the loop would pass on an empty list.
    ASSERT_FALSE(events.isEmpty());
    for (const QStringList& event : events) {
        EXPECT_TRUE(event.isEmpty());
    }
}

// Two hosts differ only in the spelling of the encoding: "utf-8" takes the path that answers
// ZMODEM, while "UTF-8" goes through a codec and shows the protocol as text.
TEST_F(TermStreams, ZmodemStartsOnTheUtf8PathAndNowhereElse) {
    const std::string file = remoteFile("zmodem-offer");
    ssh_test::writeFile(file, "offered\n");
    // The test writes the file as its own user, while sz runs as the login user and must be able
    // to read it.
    std::filesystem::permissions(file, std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    const QString send = QStringLiteral("sz ") + QString::fromStdString(file);
    // The ZRQINIT header that sz starts with, as text.
    const QString header = QStringLiteral("B00000000000000");

    // The offer is refused, so the file is skipped and sz ends on its own.
    const auto multiplexed = openAtPrompt(QStringLiteral("zm"), QStringLiteral("utf-8"));
    // Scripted before sz is typed, so that the answer is ready when the question comes.
    feedback->answerConfirm(false);
    typeLine(*multiplexed, send);
    EXPECT_TRUE(ssh_test::waitUntil([&] {
        // The screen already ends with a prompt before the command is echoed; counting two waits
        // for the one after sz.
        return screen(*multiplexed).count(kPrompt) >= 2 && screen(*multiplexed).endsWith(kPrompt);
    })) << screen(*multiplexed).toStdString();
    EXPECT_FALSE(screen(*multiplexed).contains(header)) << screen(*multiplexed).toStdString();
    EXPECT_TRUE(
        runShows(*multiplexed, QStringLiteral("echo after-$((6*7))"), QStringLiteral("after-42")));

    const auto decoded = openAtPrompt(QStringLiteral("zmupper"), QStringLiteral("UTF-8"));
    typeLine(*decoded, send);
    EXPECT_TRUE(waitForScreen(*decoded, header)) << screen(*decoded).toStdString();
    // The list still holds the empty events of the first tab, so the size is checked before
    // indexing.
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const QStringList& event) {
        return event.size() == 2 && event[0] == decoded->id && event[1].contains(header);
    })) << "\"UTF-8\" is a codec host, whose events carry the text";
    // A run of CAN characters makes sz give up, as a receiver's cancel would.
    decoded->terminal->textInput(std::u32string(10, U'\x18'));
    EXPECT_TRUE(ssh_test::waitUntil([&] { return screen(*decoded).endsWith(kPrompt); }))
        << screen(*decoded).toStdString();
    EXPECT_TRUE(
        runShows(*decoded, QStringLiteral("echo after-$((6*7))"), QStringLiteral("after-42")));
    std::filesystem::remove(file);
}

TEST_F(TermStreams, ReconnectBringsADroppedTabBackAndClosesTheOldConnection) {
    const auto tab = openAtPrompt(QStringLiteral("drop"), QStringLiteral("utf-8"));
    // Held here because the reconnect replaces the tab's pointer, and the old client is still
    // asked for its state.
    const std::shared_ptr<SshClient> live = tab->sshClient;
    runTask(tab->reConnect(logic->onDataWritten()));
    EXPECT_NE(tab->sshClient, live);
    EXPECT_FALSE(live->isConnected()) << "a reconnect of a live tab ends the old connection";
    ASSERT_TRUE(waitForScreen(*tab, kPrompt));

    // The shell ends its own session on the server: the connection drops.
    const std::shared_ptr<SshClient> dropped = tab->sshClient;
    // The shell's parent is the server process of this connection, so killing it cuts the
    // connection without a logout.
    typeLine(*tab, QStringLiteral("kill -9 $PPID"));
    ASSERT_TRUE(ssh_test::waitUntil([&] { return !dropped->isConnected(); }));

    runTask(tab->reConnect(logic->onDataWritten()));
    EXPECT_EQ(tab->status.get(), TermStatus::Connected);
    ASSERT_TRUE(waitForScreen(*tab, kPrompt)) << screen(*tab).toStdString();
    EXPECT_FALSE(screen(*tab).contains(QStringLiteral("kill -9"))) << "the screen was cleared";
    EXPECT_TRUE(runShows(*tab, QStringLiteral("echo back-$((40+2))"), QStringLiteral("back-42")));
    // resize takes columns first, while stty prints rows first: 90 by 20 reads "20 90".
    tab->terminal->resize(90, 20, 0, 0);
    EXPECT_TRUE(eventuallyShows(*tab, QStringLiteral("stty size"), QStringLiteral("20 90")))
        << "resizes go to the new session";
}

// The server ends a connected tab's session: the tab is marked failed as a failed connect
// is, its screen says why, and its probe timer and SFTP panel no longer ask the dead client.
TEST_F(TermStreams, ADroppedConnectionMarksTheTabFailedAndSaysWhy) {
    const auto tab = openAtPrompt(QStringLiteral("dropped"), QStringLiteral("utf-8"));
    // The timer may not exist yet. Seeing it run first gives the later check meaning, as a timer
    // that never started would be inactive too.
    ASSERT_TRUE(ssh_test::waitUntil([&] { return tab->infoTimer && tab->infoTimer->isActive(); }));
    ASSERT_EQ(tab->status.get(), TermStatus::Connected);
    typeLine(*tab, QStringLiteral("kill -9 $PPID"));
    ASSERT_TRUE(ssh_test::waitUntil([&] { return tab->status.get() == TermStatus::Failed; }))
        << screen(*tab).toStdString();
    EXPECT_TRUE(screen(*tab).contains(QStringLiteral("Connect fail: ")))
        << screen(*tab).toStdString();
    EXPECT_FALSE(tab->infoTimer->isActive());
    EXPECT_FALSE(tab->sftpClient->isOpen());

    runTask(tab->reConnect(logic->onDataWritten()));
    EXPECT_EQ(tab->status.get(), TermStatus::Connected);
    ASSERT_TRUE(waitForScreen(*tab, kPrompt)) << screen(*tab).toStdString();
}

TEST_F(TermStreams, ReconnectOfAFailedTabMarksItConnectedAgain) {
    const auto host =
        sshdHost(QStringLiteral("failed"), QStringLiteral("not-it"), LoginKind::Password);
    const auto tab = open(host);
    ASSERT_EQ(tab->status.get(), TermStatus::Failed);

    // The tab shares this host object, so the reconnect logs in with the corrected password.
    host->password = qsshd("PASSWORD");
    runTask(tab->reConnect(logic->onDataWritten()));
    EXPECT_EQ(tab->status.get(), TermStatus::Connected);
    EXPECT_TRUE(waitForScreen(*tab, kPrompt)) << screen(*tab).toStdString();
}

// Reconnects that cannot log in: each says why in the tab, and the shell that was running
// before goes on.
TEST_F(TermStreams, AReconnectThatCannotLogInKeepsTheRunningSession) {
    // One way to make a login impossible: the host opens normally, spoil then breaks it, and line
    // is what the tab must show after the reconnect.
    struct Case {
        const char* what;
        std::function<std::shared_ptr<HostModel>()> host;
        // Makes the next login impossible; the scripted answers go here too.
        std::function<void(TermModel&)> spoil;
        QString line;
    };
    const QString connectFail = QStringLiteral("Connect fail: ");
    const QList<Case> cases = {
        {"a password host without a stored password",
         [&] { return passwordHost(QStringLiteral("nopw")); },
         [](TermModel& tab) { tab.host->password.reset(); }, connectFail},
        {"a key host whose certificate was deleted",
         [&] { return keyHost(QStringLiteral("gone"), fixtureFile("id_nopass"), std::nullopt); },
         [&](TermModel& tab) {
             // Run to its end here, so that the certificate is gone before the reconnect looks for
             // it.
             runTask(certificates->deleteCertificate(*tab.host->certificateId));
         },
         QStringLiteral("Certificate is not found, please check..")},
        {"a keyboard-interactive host whose password dialog is cancelled",
         [&] {
             return sshdHost(QStringLiteral("kbdcancel"), qsshd("PASSWORD"),
                             LoginKind::KeyboardInteractive);
         },
         [&](TermModel& tab) {
             // With no stored password the reconnect has to ask, and nullopt answers as a cancel.
             tab.host->password.reset();
             feedback->answerSecret(std::nullopt);
         },
         connectFail},
    };
    for (const Case& c : cases) {
        const auto tab = open(c.host());
        // The first login must be complete before its credentials are spoiled.
        ASSERT_TRUE(waitForScreen(*tab, kPrompt)) << c.what << screen(*tab).toStdString();
        const std::shared_ptr<SshClient> live = tab->sshClient;
        c.spoil(*tab);
        runTask(tab->reConnect(logic->onDataWritten()));
        EXPECT_TRUE(screen(*tab).contains(c.line)) << c.what << screen(*tab).toStdString();
        // The tab may swap its client only after a new login succeeds; a successful reconnect
        // gives a different one.
        EXPECT_EQ(tab->sshClient, live) << c.what;
        EXPECT_TRUE(live->isConnected()) << c.what;
        // The typed line holds the sum and not 42, so a match proves that the old shell still
        // takes input and shows output.
        EXPECT_TRUE(
            runShows(*tab, QStringLiteral("echo still-$((40+2))"), QStringLiteral("still-42")))
            << c.what << screen(*tab).toStdString();
    }
    // A reconnect asks for no password of a password host.
    EXPECT_EQ(feedback->recorded(QStringLiteral("secret")).size(), 1);
}

}  // namespace

namespace {

TEST_F(TermStreams, AKeyboardInteractiveReconnectKeepsATypedPasswordInMemoryOnly) {
    const auto host =
        sshdHost(QStringLiteral("kbdre"), qsshd("PASSWORD"), LoginKind::KeyboardInteractive);
    const auto tab = open(host);
    ASSERT_EQ(tab->status.get(), TermStatus::Connected);
    // Lets the saves of the first connect finish; a late one would raise the version after it is
    // read.
    settle();
    const int64_t version = host->version;

    host->password.reset();
    feedback->answerSecret(qsshd("PASSWORD"));
    runTask(tab->reConnect(logic->onDataWritten()));
    EXPECT_EQ(tab->status.get(), TermStatus::Connected) << screen(*tab).toStdString();
    EXPECT_EQ(host->password, qsshd("PASSWORD"));
    // Gives a save started by the reconnect time to land, since comparing at once could miss it.
    settle();
    EXPECT_EQ(hosts->getHostById(QStringLiteral("kbdre"))->version, version) << "not saved";
}

}  // namespace
