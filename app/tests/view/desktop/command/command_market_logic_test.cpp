// The market's controller against the local HTTP server: the first requests and their query
// order, the categories, page jumps, category and search changes, the follow-up that keeps
// an older query's results off the list, and replies that do not read.

#include "commands_world.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using testing_support::HttpReply;
using testing_support::HttpRequestRecord;

// Runs the market's controller against a scripted HTTP server and checks both the requests it
// sends and the state it ends up with. A test sets the server's replies first, because
// startMarket() creates the controller and waits for its opening requests. Later calls change the
// page, the keyword or the category, and waitIdle() holds the test until `loading` falls. The
// server's log is cleared where a test should count just the requests that follow.
class MarketLogic : public CommandsWorld {
protected:
    std::shared_ptr<CommandMarketLogic> startMarket() {
        market = InstanceRegistry::put(std::make_shared<CommandMarketLogic>());
        // Both conditions are needed: `loading` may be false before anything was sent, and a
        // logged category request does not mean the page has arrived. The log shows that the
        // request came in, not that its reply was handled, so settle() follows.
        EXPECT_TRUE(spinUntil([&] {
            return !server.requests("GET", "/command-class/list").empty() &&
                   !market->state->loading.get();
        }));
        settle();
        return market;
    }
    // Works right after a call because the controller raises `loading` before the call returns;
    // otherwise the wait could end before the load began.
    void waitIdle() {
        EXPECT_TRUE(spinUntil([&] { return !market->state->loading.get(); }));
    }
    QStringList listIds() const {
        QStringList ids;
        for (const CommandMarketModel& entry : market->state->list.get()) {
            ids.append(entry.id);
        }
        return ids;
    }

    // Shares the controller with the registry; each startMarket() replaces it.
    std::shared_ptr<CommandMarketLogic> market;
};

TEST_F(MarketLogic, StartLoadsPageOneOfEverythingThenTheCategoriesWithTheTwoFiltersInFront) {
    server.on("GET", "/command/page",
              HttpReply::json(pageReply(marketRecord("m1", "列表", "ls") + "," +
                                            marketRecord("m2", "磁盘", "df -h", true, true, 7),
                                        2)));
    startMarket();
    // Both go out at once, on connections of their own: which the server reads first is
    // the network's matter.
    const auto pages = server.requests("GET", "/command/page");
    ASSERT_EQ(pages.size(), 1u);
    // The whole target is compared, so the order of the query's parameters counts too.
    EXPECT_EQ(pages.at(0).target, "/command/page?current=1&size=20&share=1&keyword=&classId=0");
    EXPECT_EQ(server.requests("GET", "/command-class/list").size(), 1u);
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(listIds(), QStringList({"m1", "m2"}));
    EXPECT_EQ(market->state->total.get(), 2);
    const CommandMarketModel& second = market->state->list.at(1);
    // The last three arguments given to marketRecord() for m2 come back here as `myself`, `use`
    // and `useNum`.
    EXPECT_TRUE(second.myself);
    EXPECT_TRUE(second.use);
    EXPECT_EQ(second.useNum, 7);
    EXPECT_EQ(second.syncCommandId, "sync-m2");
    EXPECT_EQ(second.toString(),
              "CommandMarketModel{id: m2, parentId: 0, userId: 9, classId: 2, title: 磁盘, "
              "remark: r m2, content: df -h, share: 1, score: 0, useNum: 7, likeNum: 0, "
              "createTime: 2024-01-01 10:00:00, updateTime: 2024-02-03 04:05:06, deleted: 0, "
              "commandClassName: c, myself: true, use: true, like: false, userName: bob}");
    QStringList classes;
    for (const CommandMarketClassModel& category : market->state->classes.get()) {
        classes.append(QString::number(category.id) + ":" + category.name);
    }
    // The first entry's id 0 is the classId that the opening page request carried.
    EXPECT_EQ(classes, QStringList({"0:全部", "1:我上传的", "7:网络", "8:文件"}));
}

TEST_F(MarketLogic, CategoriesThatAreMissingLeaveNoButtonsAtAll) {
    struct Case {
        HttpReply reply;
        QStringList toasts;
    };
    // An empty list is a valid answer and brings no message. The other five replies fail in
    // different ways, among them an id sent as a string instead of a number, and each brings the
    // same message once.
    const Case cases[] = {
        {HttpReply::json(R"({"success":true,"data":[]})"), {}},
        {HttpReply::json(R"({"success":false,"message":"no"})"),
         {"失败:命令分类加载失败，请稍后重试"}},
        {HttpReply::json("not json"), {"失败:命令分类加载失败，请稍后重试"}},
        {HttpReply::json(R"({"success":true,"data":[{"id":"7","name":"网络"}]})"),
         {"失败:命令分类加载失败，请稍后重试"}},
        {HttpReply::json("{}", 500), {"失败:命令分类加载失败，请稍后重试"}},
        {[] {
             HttpReply cut = HttpReply::json(R"({"success":true,"data":[]})");
             // The body is the same as in the first case, which passes quietly, so the message
             // here comes from the cut alone.
             cut.cutAfter = 3;
             return cut;
         }(),
         {"失败:命令分类加载失败，请稍后重试"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        // Each case starts afresh: a new controller, no messages left from the case before, and an
        // empty log. With the old log, startMarket() would take the previous case's category
        // request for its own.
        InstanceRegistry::remove<CommandMarketLogic>();
        feedback = ScriptedUiFeedback::install();
        server.clearLog();
        server.on("GET", "/command-class/list", c.reply);
        startMarket();
        EXPECT_TRUE(market->state->classes.isEmpty());
        EXPECT_EQ(toasts(), c.toasts);
    }
}

TEST_F(MarketLogic, JumpsOutsideThePagesSendNothingAndCategoryAndSearchKeepTheirRules) {
    server.on("GET", "/command/page",
              HttpReply::json(pageReply(marketRecord("m1", "t", "ls"), 81)));
    startMarket();
    // 81 records at 20 a page fill four pages and leave one over, so the valid pages are 1 to 5
    // and the loop below tries both sides of that range.
    EXPECT_EQ(market->totalPages(), 5);
    server.clearLog();
    for (int64_t page : {0, -1, 6}) {
        market->jumpToPage(page);
    }
    settle();
    EXPECT_TRUE(pageQueries().empty());
    EXPECT_EQ(market->state->current.get(), 1);

    market->jumpToPage(4);
    EXPECT_TRUE(market->state->list.isEmpty()) << "emptied for the loading indicator";
    // Each load ends before the next call, since calls made during a load are merged into one
    // follow-up and would not all appear in the log.
    waitIdle();
    // A search keeps the current page, so this one still asks for page 4. Choosing a category goes
    // back to page 1 but keeps the keyword, as the last query shows with "du" and classId 7.
    market->searchCommandMarket(QStringLiteral("ls"));
    waitIdle();
    market->jumpToPage(2);
    waitIdle();
    market->searchCommandMarket(QStringLiteral("du"));
    waitIdle();
    market->selectByClassId(7);
    waitIdle();
    EXPECT_EQ(pageQueries(),
              (std::vector<std::string>{"current=4&size=20&share=1&keyword=&classId=0",
                                        "current=4&size=20&share=1&keyword=ls&classId=0",
                                        "current=2&size=20&share=1&keyword=ls&classId=0",
                                        "current=2&size=20&share=1&keyword=du&classId=0",
                                        "current=1&size=20&share=1&keyword=du&classId=7"}));
}

TEST_F(MarketLogic, TotalPagesRoundUp) {
    // Pairs of total and expected pages at 20 a page, on both sides of each full page: 20 gives 1,
    // 21 gives 2. No records means no pages.
    const std::pair<int64_t, int64_t> cases[] = {{0, 0},  {1, 1},  {20, 1},
                                                 {21, 2}, {40, 2}, {41, 3}};
    auto logic = std::make_shared<CommandMarketLogic>();
    for (const auto& [total, pages] : cases) {
        logic->state->total.set(total);
        EXPECT_EQ(logic->totalPages(), pages) << total;
    }
}

TEST_F(MarketLogic, TypingDuringASlowReplySendsOneFollowUpAndShowsOnlyTheLastQuery) {
    startMarket();
    std::atomic<int> served{0};
    server.on("GET", "/command/page", [&](const HttpRequestRecord& request) {
        ++served;
        // Skips the eight characters of "keyword=" and later cuts at the next '&', so
        // "keyword=abc&classId=0" gives a record with the id "for-abc". The id tells which query a
        // shown list belongs to.
        const std::string keyword = request.query.substr(request.query.find("keyword=") + 8);
        HttpReply reply = HttpReply::json(
            pageReply(marketRecord("for-" + keyword.substr(0, keyword.find('&')), "t", "ls"), 1));
        // The delay keeps the first request in flight while the next two searches are made.
        reply.delay = std::chrono::milliseconds(1000);
        return reply;
    });
    server.clearLog();
    // "a" is sent at once. "ab" and "abc" arrive during that load, so neither is sent yet; when
    // the reply comes, one follow-up goes out with the latest keyword, and "ab" never reaches the
    // server.
    market->searchCommandMarket(QStringLiteral("a"));
    market->searchCommandMarket(QStringLiteral("ab"));
    market->searchCommandMarket(QStringLiteral("abc"));
    EXPECT_TRUE(market->state->loading.get());
    // Waits for the follow-up to be sent before waiting for idle, so the checks cannot run between
    // the two loads.
    ASSERT_TRUE(spinUntil([&] { return pageQueries().size() == 2; }));
    waitIdle();
    EXPECT_EQ(pageQueries(),
              (std::vector<std::string>{"current=1&size=20&share=1&keyword=a&classId=0",
                                        "current=1&size=20&share=1&keyword=abc&classId=0"}));
    EXPECT_EQ(listIds(), QStringList({"for-abc"}));

    // A second load while one is in flight with the same query sends nothing more.
    server.clearLog();
    // runDetached() does not wait for the load, so the second call comes while the first is still
    // held by the delay.
    runDetached(market->loadMoreCommandMarket());
    runDetached(market->loadMoreCommandMarket());
    waitIdle();
    EXPECT_EQ(pageQueries().size(), 1u);
}

TEST_F(MarketLogic, RepliesThatDoNotReadOrDoNotSucceedKeepTheListAndTheTotal) {
    server.on("GET", "/command/page",
              HttpReply::json(pageReply(marketRecord("m1", "t", "ls"), 30)));
    startMarket();
    const std::string missingKey = R"({"id":"bad","parentId":0,"classId":2,"content":"x"})";
    const std::string mistyped = [] {
        std::string record = marketRecord("bad", "t", "ls");
        // Replaces the ten characters of "useNum":3 with the same number as a string, leaving the
        // rest of the record valid.
        record.replace(record.find(R"("useNum":3)"), 10, R"("useNum":"3")");
        return record;
    }();
    // The first case puts a good record before a broken one: m2 must not appear, so one unreadable
    // record rejects the whole page. Where a reply names a total it is 99, so a total still at 30
    // shows that nothing was taken from it.
    const std::string cases[] = {
        pageReply(marketRecord("m2", "t", "ls") + "," + missingKey, 99),
        pageReply(mistyped, 99),
        R"({"success":false,"message":"busy","data":null})",
        R"({"success":true,"data":{"records":"none","total":99}})",
        "<html>",
    };
    for (const std::string& body : cases) {
        SCOPED_TRACE(body);
        server.on("GET", "/command/page", HttpReply::json(body));
        // Choosing the category that is already selected loads the page again, which is how each
        // reply gets fetched.
        market->selectByClassId(0);
        waitIdle();
        EXPECT_EQ(listIds(), QStringList({"m1"}));
        EXPECT_EQ(market->state->total.get(), 30);
    }
    // An empty page empties the list and keeps the total, so the page buttons stay.
    server.on("GET", "/command/page", HttpReply::json(pageReply("", 0)));
    market->selectByClassId(0);
    waitIdle();
    EXPECT_TRUE(market->state->list.isEmpty());
    // The reply's total of 0 is not taken over; 30 records still make two pages.
    EXPECT_EQ(market->state->total.get(), 30);
}

}  // namespace
