// The settings controller against the local HTTP server: the delayed and repeated loads of
// the community and partner lists, and the update check from the version reply to the
// offered, signed installer, with what each failure leaves behind.

#include "core/configs/config_number.h"
#include "core/http/http_client.h"
#include "core/storage/error_log.h"

#include "configs_world.h"
#include "qt_printers.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using testing_support::HttpReply;

namespace {

// A small script that writes a marker file beside itself when it is run. The same bytes are served
// as the installer and signed, so a single changed byte would break the signature.
const QByteArray kInstaller = "#!/bin/sh\necho installed > \"$(dirname \"$0\")/marker\"\n";

// Counts over the whole log, which may already hold entries. Callers therefore take a count first
// and compare against it.
int errorLogEntries() {
    // Each entry ends with a blank line.
    return int(errorLog().count("\n\n"));
}

// The second group has an empty address, which is a valid value: the entry is kept, unlike one
// that lacks a field.
const char* const kTwoCodes =
    R"({"data":[{"id":1,"name":"一群","url":"http://h/1.png","type":0,"state":1},)"
    R"({"id":2,"name":"二群","url":"","type":0,"state":1}]})";
const char* const kOneFriend =
    R"({"success":false,"data":[{"id":1,"name":"甲","description":"d","svgBlack":"b",)"
    R"("svgWhite":"w","url":"https://example.com/a","state":1}]})";

using ConfigsLogicTest = ConfigsWorld;

TEST_F(ConfigsLogicTest, ListsLoadThreeSecondsAfterRegistrationAndOnlyAWholeReplyReplacesOne) {
    server.on("GET", "/groups_qrcode", HttpReply::json(kTwoCodes));
    server.on("GET", "/friends", HttpReply::json(kOneFriend));
    const auto logic = registerLogic();
    // One millisecond short of the three seconds. Settling afterwards gives a request sent too
    // early the time to reach the server, without which the two checks for emptiness would prove
    // little.
    clock->advance(2999ms);
    settle();
    EXPECT_TRUE(server.requests("GET", "/groups_qrcode").empty());
    EXPECT_TRUE(server.requests("GET", "/friends").empty());

    clock->advance(1ms);
    // The two lists load independently and may finish in either order, so the wait covers both.
    waitUntil(
        [&] { return logic->state->qrCodes.size() == 2 && logic->state->friends.size() == 1; });
    EXPECT_EQ(logic->state->qrCodes.at(0).name, "一群");
    EXPECT_EQ(logic->state->qrCodes.at(1).url, "");
    // "success" is not consulted, and a partner without "sort" sorts as 0.
    EXPECT_EQ(logic->state->friends.at(0).sort, 0);
    // An hour more on the test clock brings no second request: the delayed load happens once and
    // is no repeating timer.
    clock->advance(1h);
    settle();
    EXPECT_EQ(server.requests("GET", "/groups_qrcode").size(), 1u);

    // One QR element without "name": that load fails whole; the partners load on their own.
    server.on("GET", "/groups_qrcode",
              HttpReply::json(R"({"data":[{"id":3,"name":"三群","url":"","type":0,"state":1},)"
                              R"({"id":4,"url":"","type":0,"state":1}]})"));
    server.on("GET", "/friends",
              HttpReply::json(R"({"data":[{"id":1,"name":"甲","description":"d","svgBlack":"b",)"
                              R"("svgWhite":"w","url":"u","state":1,"sort":null},)"
                              R"({"id":2,"name":"乙","description":"e","svgBlack":"b2",)"
                              R"("svgWhite":"w2","url":"u2","state":1,"sort":5}]})"));
    const int entriesBefore = errorLogEntries();
    // Both loads are started without waiting for either, so the waits below look for their
    // effects: the longer partner list and the one new log entry.
    runDetached(logic->getQRCodes());
    runDetached(logic->getFriendsLogo());
    waitUntil([&] { return logic->state->friends.size() == 2; });
    waitUntil([&] { return errorLogEntries() == entriesBefore + 1; });
    // Looks again after settling, because a second error could arrive after the wait above has
    // already been satisfied.
    settle();
    EXPECT_EQ(errorLogEntries(), entriesBefore + 1);
    EXPECT_TRUE(errorLog().contains("name"));
    // The first element of the failed reply was complete, yet "三群" is not in the list. The reply
    // is checked as a whole before anything is replaced, so the two old groups remain.
    ASSERT_EQ(logic->state->qrCodes.size(), 2);
    EXPECT_EQ(logic->state->qrCodes.at(0).name, "一群");
    // The first partner's "sort" is null and its reply is still accepted, while a number is taken
    // over as it is.
    EXPECT_EQ(logic->state->friends.at(1).sort, 5);

    // An empty array empties; no array keeps the list and is one more logged error.
    server.on("GET", "/groups_qrcode", HttpReply::json(R"({"data":[]})"));
    server.on("GET", "/friends", HttpReply::json(R"({"success":true})"));
    runDetached(logic->getQRCodes());
    runDetached(logic->getFriendsLogo());
    waitUntil([&] { return logic->state->qrCodes.isEmpty(); });
    // Two entries since the count was taken: the group without a name and now the partner reply
    // without "data". The empty group array added none, since it is a proper answer.
    waitUntil([&] { return errorLogEntries() == entriesBefore + 2; });
    EXPECT_EQ(logic->state->friends.size(), 2);
}

TEST_F(ConfigsLogicTest, AReleaseThatIsNotNewerOrAReplyThatIsNoSuccessEndsTheCheck) {
    // Release 11 counts as not newer, while 12 would be offered. The refused replies therefore
    // name 12, so that what ends the check is the flaw in the row: "success" false or a string,
    // the number as a string, "data" missing, or status 500. The first two rows differ in the
    // manual flag alone: a silent check does not report that all is up to date.
    const struct {
        const char* reply;
        int status;
        bool manual;
        bool toast;
    } cases[] = {
        {R"({"success":true,"data":{"versNum":11,"downUrl":"http://x/a","note":""}})", 200, true,
         true},
        {R"({"success":true,"data":{"versNum":11,"downUrl":"http://x/a","note":""}})", 200, false,
         false},
        {R"({"success":true,"data":{"versNum":3}})", 200, true, true},
        {R"({"success":false,"data":{"versNum":12,"downUrl":"http://x/a"}})", 200, true, false},
        {R"({"success":"true","data":{"versNum":12,"downUrl":"http://x/a"}})", 200, true, false},
        {R"({"success":true,"data":{"versNum":"12","downUrl":"http://x/a"}})", 200, true, false},
        {R"({"success":true})", 200, true, false},
        {R"({"success":true,"data":{"versNum":12}})", 500, true, false},
    };
    const auto logic = registerLogic();
    for (const auto& example : cases) {
        SCOPED_TRACE(example.reply);
        // The recorder keeps the feedback of all cases, so each case looks at what was added since
        // this count.
        const auto before = feedback->recorded().size();
        server.on("GET", "/versions/0", HttpReply::json(example.reply, example.status));
        runTask(logic->checkUpdate(example.manual));
        const QList<RecordedFeedback> shown = feedback->recorded().mid(before);
        if (example.toast) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].title, "检查更新成功");
            EXPECT_EQ(shown[0].text, "当前已是最新版本");
            EXPECT_EQ(shown[0].toastKind, ToastKind::Success);
        } else {
            EXPECT_TRUE(shown.isEmpty());
        }
    }
    // One request for each case, which also shows that the reply with status 500 is not asked for
    // again.
    EXPECT_EQ(server.requests("GET", "/versions/0").size(), std::size(cases));
    EXPECT_TRUE(downloads.requests().empty());
}

TEST_F(ConfigsLogicTest, ANewerReleaseComesFromItsOwnHostWithoutTheTokenAndIsOfferedRunnable) {
    signIn();
    serveRelease(12, kInstaller);
    const auto logic = registerLogic();
    testing::internal::CaptureStdout();
    runTask(logic->checkUpdate(false));
    const std::string printed = testing::internal::GetCapturedStdout();

    // The service learns who asks; the download host never does.
    const auto asked = server.requests("GET", "/versions/0");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].header("ktoken"), "tok-1");
    const auto fetched = downloads.requests();
    // The order is fixed: HEAD first, then the installer, then its signature. The signature's
    // address is made by adding ".p7s" to the path and not to the whole address, so
    // "setup.run?x=1" becomes "setup.run.p7s?x=1" and the query stays intact.
    ASSERT_EQ(fetched.size(), 3u);
    EXPECT_EQ(fetched[0].method + " " + fetched[0].target, "HEAD /dl/setup.run?x=1");
    EXPECT_EQ(fetched[1].method + " " + fetched[1].target, "GET /dl/setup.run?x=1");
    EXPECT_EQ(fetched[2].method + " " + fetched[2].target, "GET /dl/setup.run.p7s?x=1");
    // Tests for the presence of the header, so even an empty token sent to the download host would
    // fail.
    for (const auto& request : fetched) {
        EXPECT_FALSE(request.hasHeader("ktoken")) << request.target;
    }

    const QList<RecordedFeedback> offers = feedback->recorded("update");
    ASSERT_EQ(offers.size(), 1);
    EXPECT_EQ(offers[0].update.versionNumber, 12);
    EXPECT_EQ(offers[0].update.installerPath, installerPath());
    EXPECT_EQ(offers[0].update.releaseNotes, "修复了一些问题\n提升了速度");
    // The offer is the whole feedback of a successful check; no toast goes with it.
    EXPECT_EQ(feedback->recorded("toast").size(), 0);
    QFile installer(installerPath());
    ASSERT_TRUE(installer.open(QIODevice::ReadOnly));
    EXPECT_EQ(installer.readAll(), kInstaller);
    // The owner must be able to run the file for the offer to be of use. Other users may neither
    // read nor run it.
    EXPECT_TRUE(installer.permissions() & QFile::ExeOwner);
    EXPECT_FALSE(installer.permissions() & (QFile::ReadOther | QFile::ExeOther));
    // The folder is closed to listing by group and others, in addition to the limits on the file
    // itself.
    EXPECT_EQ(QFileInfo(updateFolder()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    EXPECT_NE(printed.find("下载进度: 100%"), std::string::npos) << printed;
    EXPECT_NE(printed.find("下载成功: 文件保存在 " + installerPath().toStdString()),
              std::string::npos)
        << printed;
}

TEST_F(ConfigsLogicTest, TheSkippedVersionPrintsItsLineOnlyAndAHigherOneIsOfferedAgain) {
    const auto logic = registerLogic();
    // Stores the version to skip before any check runs. The check below is manual, which shows
    // that asking by hand does not override the stored choice.
    runTask(InstanceRegistry::find<ActiveStatusServiceLogic>()->updateSkipVersion(12));
    serveRelease(12, kInstaller);
    testing::internal::CaptureStdout();
    runTask(logic->checkUpdate(true));
    const std::string printed = testing::internal::GetCapturedStdout();
    // The exact comparison leaves no room for a progress line, so the check ends before the
    // download begins.
    EXPECT_EQ(printed, "跳过版本 12 不进行更新\n");
    EXPECT_TRUE(feedback->recorded().isEmpty());
    EXPECT_TRUE(downloads.requests().empty());

    // The skip does not reach beyond the version it names: 13 is offered while 12 is still stored.
    serveRelease(13, kInstaller);
    runTask(logic->checkUpdate(true));
    const QList<RecordedFeedback> offers = feedback->recorded("update");
    ASSERT_EQ(offers.size(), 1);
    EXPECT_EQ(offers[0].update.versionNumber, 13);
}

TEST_F(ConfigsLogicTest, AFailedDownloadWarnsOnlyAManualCheckAndLeavesNoFile) {
    const auto logic = registerLogic();
    // Each case changes one route of a release that would otherwise succeed. The flag tells
    // whether the failure comes before the installer itself is requested.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool getSent;
    };
    const QList<Case> cases = {
        {"HEAD answers 500",
         [&] { downloads.on("HEAD", "/dl/setup.run", HttpReply::json("{}", 500)); }, false},
        {"the body is cut half-way",
         [&] {
             // The connection breaks after 70000 of 200000 bytes, at a point where part of the
             // installer has already arrived. That part must not stay in the temporary folder.
             HttpReply cut;
             cut.contentType = "application/octet-stream";
             cut.body = std::string(200000, 'k');
             cut.cutAfter = 70000;
             downloads.on("GET", "/dl/setup.run", cut);
         },
         true},
    };
    for (const Case& example : cases) {
        // Four runs go through the same controller, so a failure that left it thinking a download
        // was still running would show up in the next run.
        for (const bool manual : {true, false}) {
            SCOPED_TRACE(std::string(example.what) + (manual ? ", manual" : ", silent"));
            // Clears the requests of the run before, as the check for a GET below must see this
            // run's requests alone.
            downloads.clearLog();
            const auto before = feedback->recorded().size();
            serveRelease(12, kInstaller);
            // Has to follow serveRelease, which sets up the working routes: the later registration
            // replaces the one for the same method and path.
            example.arrange();
            testing::internal::CaptureStdout();
            runTask(logic->checkUpdate(manual));
            const std::string printed = testing::internal::GetCapturedStdout();
            // The console line appears in both modes; the manual flag decides about the toast
            // alone.
            EXPECT_NE(printed.find("下载失败: "), std::string::npos) << printed;
            EXPECT_EQ(!downloads.requests("GET", "/dl/setup.run").empty(), example.getSent);
            const QList<RecordedFeedback> shown = feedback->recorded().mid(before);
            if (manual) {
                ASSERT_EQ(shown.size(), 1);
                EXPECT_EQ(shown[0].kind, "toast");
                EXPECT_EQ(shown[0].title, "检查更新失败");
                EXPECT_EQ(shown[0].text, "因网络原因下载新版本失败，请稍后重试");
                EXPECT_EQ(shown[0].toastKind, ToastKind::Warning);
            } else {
                EXPECT_TRUE(shown.isEmpty());
            }
            EXPECT_EQ(tempFiles(), QStringList());
        }
    }
}

TEST_F(ConfigsLogicTest, AnInstallerWhoseSignatureFailsIsDeletedAndNotOffered) {
    const auto logic = registerLogic();
    // Each row fails at another point: the content, the missing file, the signer's organisation,
    // the root of the chain, and the format. The foreign and the untrusted signature cover the
    // right bytes, so matching content alone does not get an installer accepted.
    const struct {
        const char* what;
        std::optional<QByteArray> signature;
    } cases[] = {
        {"a signature of other bytes", kit->sign("something else")},
        {"no signature at all", std::nullopt},
        {"signed by another organisation", kit->sign(kInstaller, SigningKit::Signer::Foreign)},
        {"signed under a root nobody trusts", kit->sign(kInstaller, SigningKit::Signer::Untrusted)},
        {"no CMS structure", QByteArray("not DER")},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        // Where there is no signature an empty one is served at first, and the route is then
        // replaced by a 404 so that the file is really absent.
        serveRelease(12, kInstaller, example.signature.value_or(QByteArray()));
        if (!example.signature) {
            downloads.on("GET", "/dl/setup.run.p7s", HttpReply::json("{}", 404));
        }
        testing::internal::CaptureStdout();
        runTask(logic->checkUpdate(true));
        const std::string printed = testing::internal::GetCapturedStdout();
        // The success line proves that the download itself went through. The refusal comes from
        // the signature check after it, which must also remove the finished file.
        EXPECT_NE(printed.find("下载成功"), std::string::npos);
        EXPECT_EQ(tempFiles(), QStringList());
    }
    // Checked once for all the cases: there is neither an offer nor a toast, although every check
    // was manual. This differs from a failed download, which does warn.
    EXPECT_TRUE(feedback->recorded().isEmpty()) << feedback->summary().join('\n').toStdString();
}

TEST_F(ConfigsLogicTest, ALinkOrAnOpenFolderPlantedInTheTemporaryFolderIsRefused) {
    const auto logic = registerLogic();
    const QString elsewhere = temp + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    serveRelease(12, kInstaller);

    // Puts a link where the update folder belongs, pointing to another folder. A check that
    // followed it would write the installer there, so that folder has to stay empty.
    ASSERT_TRUE(QFile::link(elsewhere, updateFolder()));
    runTask(logic->checkUpdate(true));
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    // Removes the link and not the folder it points to, which frees the name for the real folder
    // made next.
    ASSERT_TRUE(QFile::remove(updateFolder()));

    ASSERT_TRUE(QDir().mkdir(updateFolder()));
    // The permissions are set explicitly because those given by mkdir depend on the process's
    // umask. The folder is now a real one but open to all other users, which is a reason of its
    // own to refuse it.
    ASSERT_TRUE(QFile::setPermissions(updateFolder(), QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ExeOwner | QFile::ReadOther |
                                                          QFile::WriteOther | QFile::ExeOther));
    runTask(logic->checkUpdate(true));
    EXPECT_EQ(tempFiles(), QStringList());

    // Both refusals come before the installer is requested, so no byte of it is fetched into a
    // folder that was turned down.
    EXPECT_TRUE(downloads.requests("GET", "/dl/setup.run").empty());
    const QList<RecordedFeedback> toasts = feedback->recorded("toast");
    ASSERT_EQ(toasts.size(), 2);
    EXPECT_EQ(toasts[0].title, "检查更新失败");
    EXPECT_EQ(toasts[1].title, "检查更新失败");
    EXPECT_TRUE(feedback->recorded("update").isEmpty());
}

TEST_F(ConfigsLogicTest, ACheckThatFindsADownloadUnderWayPrintsALineAndEnds) {
    const auto logic = registerLogic();
    serveRelease(12, kInstaller);
    HttpReply slow;
    slow.contentType = "application/octet-stream";
    slow.body = kInstaller.toStdString();
    // Holds the first download open long enough for the second check to run completely in the
    // meantime.
    slow.delay = 300ms;
    downloads.on("GET", "/dl/setup.run", slow);

    bool firstDone = false;
    // The coroutine reaches its captured variables through this lambda object, so the lambda needs
    // a name and must outlive the run. The test waits for firstDone for the same reason.
    auto first = [&]() -> QCoro::Task<> {
        co_await logic->checkUpdate(false);
        firstDone = true;
    };
    // Runs up to the first suspension and then returns here without being awaited, which leaves
    // the test free to start a second check.
    first();
    // Once the GET has reached the server the download is certainly under way. Starting the second
    // check earlier could make it the first to download.
    waitUntil([&] { return !downloads.requests("GET", "/dl/setup.run").empty(); });
    testing::internal::CaptureStdout();
    runTask(logic->checkUpdate(true));
    const std::string printed = testing::internal::GetCapturedStdout();
    // The exact match also relies on the delay of the reply: the first check must print nothing
    // while the second one's output is captured.
    EXPECT_EQ(printed, "新版本 12 正在下载，本次检查不再下载\n");
    waitUntil([&] { return firstDone; });
    // One GET and one offer, both belonging to the first check. The second ended without waiting
    // for the result.
    EXPECT_EQ(downloads.requests("GET", "/dl/setup.run").size(), 1u);
    EXPECT_EQ(feedback->recorded("update").size(), 1);

    // Once it has ended, the next check downloads again.
    runTask(logic->checkUpdate(false));
    EXPECT_EQ(feedback->recorded("update").size(), 2);
}

// The download host takes the request and then sends nothing: 30 seconds later on the test
// clock the check fails as a download failure, and the next check downloads again.
TEST_F(ConfigsLogicTest, AStalledDownloadFailsAndTheNextCheckDownloadsAgain) {
    const auto logic = registerLogic();
    serveRelease(12, kInstaller);
    HttpReply stalling;
    stalling.neverAnswer = true;
    downloads.on("GET", "/dl/setup.run", stalling);

    bool firstDone = false;
    auto first = [&]() -> QCoro::Task<> {
        co_await logic->checkUpdate(true);
        firstDone = true;
    };
    testing::internal::CaptureStdout();
    first();
    waitUntil([&] { return !downloads.requests("GET", "/dl/setup.run").empty(); });
    // The clock is moved after the GET has arrived. Moved earlier, the time would pass before the
    // wait for data has begun, and the stalled request would then stay open.
    clock->advance(HttpClient::kStallTimeout);
    waitUntil([&] { return firstDone; });
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("下载失败: "), std::string::npos) << printed;
    EXPECT_NE(printed.find("nothing received for 30 seconds"), std::string::npos) << printed;
    ASSERT_EQ(feedback->recorded("toast").size(), 1);
    EXPECT_EQ(feedback->recorded("toast")[0].title, "检查更新失败");
    EXPECT_EQ(tempFiles(), QStringList());

    // Puts a working route in place of the one that does not answer, so that a remaining block in
    // the controller would be the only thing to stop this check.
    serveRelease(12, kInstaller);
    runTask(logic->checkUpdate(true));
    EXPECT_EQ(feedback->recorded("update").size(), 1) << "the guard fell with the failure";
}

TEST_F(ConfigsLogicTest, ProgressWithoutALengthIsPrintedInBytes) {
    const auto logic = registerLogic();
    HttpReply stream;
    // An event stream carries no total length, and that is the case under test. The two events go
    // out as "data: one\n\ndata: two\n\n", exactly the body given to serveRelease, so the
    // signature made for that body fits the bytes that arrive.
    stream.events = {"one", "two"};
    // The pause separates the two events, so progress is reported while the total is still
    // unknown.
    stream.eventInterval = 100ms;
    serveRelease(12, "data: one\n\ndata: two\n\n");
    downloads.on("GET", "/dl/setup.run", stream);
    testing::internal::CaptureStdout();
    runTask(logic->checkUpdate(false));
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    // Only the end, when the whole length is known, is a share.
    int inBytes = 0;
    for (const QString& line : printed.split('\n')) {
        if (line.startsWith("下载进度: ")) {
            // Two forms are allowed: a count of bytes, or the final 100%. Any other percentage
            // would have been worked out from a length the server did not give.
            EXPECT_TRUE(line.endsWith(" 字节") || line == "下载进度: 100%") << line.toStdString();
            inBytes += line.endsWith(" 字节");
        }
    }
    // Without this the loop would also pass if no progress line had been printed at all.
    EXPECT_GT(inBytes, 0) << printed.toStdString();
    EXPECT_EQ(feedback->recorded("update").size(), 1);
}

TEST(ConfigNumber, SignDecimalOrHexWithinSixtyFourBits) {
    // Blanks around the number are dropped, but not inside it. A leading zero does not mean octal,
    // so "010" is 10, and a sign may stand before hex, so "-0x10" is -16. The limits are not
    // symmetric: 9223372036854775808 is refused but valid with a minus. Hex follows the same upper
    // limit and does not wrap to a negative number. Digits of other scripts are refused.
    const struct {
        const char* text;
        std::optional<int64_t> value;
    } cases[] = {
        {" 20 ", 20},
        {"0x10", 16},
        {"0XfF", 255},
        {"-3", -3},
        {"+5", 5},
        {"010", 10},
        {"-0x10", -16},
        {"\t7\n", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"0x7fffffffffffffff", INT64_MAX},
        {"9223372036854775808", std::nullopt},
        {"0x8000000000000000", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"12a", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"0x", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"1 2", std::nullopt},
        {"1.5", std::nullopt},
        {"١٢", std::nullopt},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.text);
        // The texts are UTF-8 and the last one is not ASCII, so the conversion has to name the
        // encoding for the parser to see real digits of another script.
        EXPECT_EQ(parseConfigNumber(QString::fromUtf8(example.text)), example.value);
    }
}

}  // namespace
