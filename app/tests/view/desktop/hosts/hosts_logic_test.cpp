// HostsLogic without the page: the ping road through the system's ping program (a fake that
// logs its runs, and the real one on loopback), its limit on the test clock, the facility
// failures that are not cached, and the cloud backups fetched from the local HTTP server.

#include "hosts_world.h"

#include "manual_timer_source.h"
#include "qt_printers.h"

#include "common/async_task.h"
#include "common/error_route.h"
#include "core/storage/error_log.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using HostsPing = HostsWorld;
using testing_support::HttpReply;

TEST_F(HostsPing, TheAddressIsOneArgumentAfterTheOptionsNeverAnOptionOrACommand) {
    const QString marker = pingDir + "/ran";
    const QStringList addresses = {"-f", "$(touch " + marker + ")", "a b;touch " + marker};
    for (const QString& address : addresses) {
        EXPECT_EQ(runTask(hostsLogic->getPing(address)), 0) << address.toStdString();
    }
    QStringList expected;
    for (const QString& address : addresses) {
        expected.append("-n -c 1 -W 2 -- " + address);
    }
    EXPECT_EQ(pingRuns(), expected);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(HostsPing, ACrashIsNotCachedAndNoReplyIs) {
    answerPing("127.0.0.7", "crash");
    answerPing("127.0.0.8", "none");
    EXPECT_EQ(runTask(hostsLogic->getPing("127.0.0.7")), -1);
    EXPECT_FALSE(hostsLogic->state->pings.contains("127.0.0.7"));
    EXPECT_EQ(runTask(hostsLogic->getPing("127.0.0.8")), -1);
    EXPECT_EQ(hostsLogic->state->pings.entries(),
              (QList<std::pair<QString, int>>{{"127.0.0.8", -1}}));
}

TEST_F(HostsPing, AProgramThatCannotStartIsAFailureNotCached) {
    qputenv("PATH", (pingDir + "/answers").toUtf8());  // a folder without any ping
    EXPECT_EQ(runTask(hostsLogic->getPing("127.0.0.2")), -1);
    EXPECT_TRUE(hostsLogic->state->pings.isEmpty());
}

TEST_F(HostsPing, APingStillRunningAfterThreeSecondsEndsWithNoReplyCached) {
    auto clock = std::make_shared<ManualTimerSource>();
    TimerSource::install(clock);
    answerPing("127.0.0.9", "hang");
    std::optional<int> result;
    auto drive = [&]() -> QCoro::Task<> { result = co_await hostsLogic->getPing("127.0.0.9"); };
    drive();
    ASSERT_TRUE(eventually([&] { return runsFor("127.0.0.9") == 1; }));
    clock->advance(std::chrono::milliseconds(2999));
    EXPECT_EQ(clock->pendingCount(), 1) << "not before the limit";
    EXPECT_FALSE(result.has_value());
    clock->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(eventually([&] { return result.has_value(); }));
    EXPECT_EQ(*result, -1);
    ASSERT_TRUE(hostsLogic->state->pings.contains("127.0.0.9"));
    EXPECT_EQ(hostsLogic->state->pings.value("127.0.0.9"), -1);
    TimerSource::install(nullptr);
}

TEST_F(HostsPing, TheSystemsPingAnswersOnLoopbackAndNotForAnInvalidName) {
    useFakePing(false);
    const int loopback = runTask(hostsLogic->getPing("127.0.0.1"));
    EXPECT_GE(loopback, 0) << "a reply came";
    EXPECT_EQ(runTask(hostsLogic->getPing("korvane-test.invalid")), -1);
    ASSERT_TRUE(hostsLogic->state->pings.contains("korvane-test.invalid"));
    EXPECT_EQ(hostsLogic->state->pings.value("korvane-test.invalid"), -1);
    EXPECT_TRUE(pingRuns().isEmpty());
}

class HostsClouds : public HostsWorld {
protected:
    // The uncaught-error route writes the log, as the program's entry sets it up.
    void SetUp() override {
        HostsWorld::SetUp();
        setErrorLogWriter([](const QString& entry) { runDetached(logErrorToFile(entry)); });
    }
    void TearDown() override {
        setErrorLogWriter({});
        HostsWorld::TearDown();
    }
    static std::string backup(const char* id, const char* createAt) {
        return QStringLiteral(R"({"id":"%1","userId":7,"content":"x","createAt":"%2",)"
                              R"("numberContent":"{\"hosts\":1}"})")
            .arg(id, createAt)
            .toStdString();
    }
    void serveList(const std::string& list) {
        server.on("GET", "/synV2", HttpReply::json(R"({"success":true,"data":[)" + list + "]}"));
    }
    QStringList cloudIds() const {
        QStringList ids;
        for (const SynV2& cloud : hostsLogic->state->clouds.get()) {
            ids.append(cloud.id);
        }
        return ids;
    }
    QString errorLog() const {
        QFile log(errorLogPath());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    void fetchExpectingFailure() { EXPECT_ANY_THROW(runTask(hostsLogic->getClouds())); }
};

TEST_F(HostsClouds, AListReplacesTheWholeListInTheServicesOrder) {
    serveList(backup("b1", "2024-01-02T03:04:05.000"));
    runTask(hostsLogic->getClouds());
    EXPECT_EQ(cloudIds(), QStringList{"b1"});
    serveList(backup("b3", "2024-03-01T00:00:00.000") + "," +
              backup("b1", "2024-01-02T03:04:05.000") + "," +
              backup("b2", "2024-02-01T00:00:00.000"));
    runTask(hostsLogic->getClouds());
    EXPECT_EQ(cloudIds(), (QStringList{"b3", "b1", "b2"}));
    EXPECT_EQ(hostsLogic->state->clouds.at(0).userId, 7);
    serveList("");
    runTask(hostsLogic->getClouds());
    EXPECT_TRUE(cloudIds().isEmpty());
}

TEST_F(HostsClouds, AFailedOrBrokenReplyKeepsTheOldListAndReachesTheErrorLog) {
    serveList(backup("b1", "2024-01-02T03:04:05.000"));
    runTask(hostsLogic->getClouds());
    const std::pair<const char*, HttpReply> replies[] = {
        {"a 500", HttpReply::json(R"({"success":false})", 500)},
        {"code 401", HttpReply::json(R"({"success":false,"code":"401"})")},
        {"no data", HttpReply::json(R"({"success":true})")},
        {"data not a list", HttpReply::json(R"({"success":true,"data":{}})")},
        {"an element without id", HttpReply::json(R"({"success":true,"data":[{"userId":1}]})")},
        {"not JSON", HttpReply::json("<html>")},
    };
    for (const auto& [name, reply] : replies) {
        server.on("GET", "/synV2", reply);
        fetchExpectingFailure();
        EXPECT_EQ(cloudIds(), QStringList{"b1"}) << name;
    }
    // Started and not awaited, as the restore dialog starts it: the error is logged.
    server.on("GET", "/synV2", HttpReply::json(R"({"success":false})", 500));
    runDetached(hostsLogic->getClouds());
    ASSERT_TRUE(eventually([&] { return errorLog().contains("cloud backups"); }));
    EXPECT_EQ(cloudIds(), QStringList{"b1"});
}

}  // namespace
