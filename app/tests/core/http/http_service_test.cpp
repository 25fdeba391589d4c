// HttpService and its endpoint wrappers against the local HTTP server: the token of the
// signed-in user, the null result and the callbacks of a failed request, and the request
// line and body of every wrapper.

#include "core/http/http_service.h"
#include "core/http/api/command_market_api.h"
#include "core/http/api/config_api.h"
#include "core/http/api/notice_api.h"
#include "core/http/api/user_api.h"
#include "core/logic/user/user_service_logic.h"

#include "qt_printers.h"
#include "service_world.h"
#include "task_runner.h"

#include <gtest/gtest.h>

namespace {

using testing_support::HttpReply;

// Answers the routes whose payload does not matter. The wrapper tests compare results with the
// same text parsed again, so a change here has to be made there too.
const HttpReply kOk = HttpReply::json(R"({"success":true})");

using HttpServiceTest = ServiceWorld;

// Sends one route three times, before a user is added, while the user is there and after deletion,
// so log entries 0, 1 and 2 stand for those states. A token cached at the first request would fail
// at entry 1, one cached at the second at entry 2.
TEST_F(HttpServiceTest, TokenOfTheSignedInUserIsReadForEveryRequest) {
    server.on("GET", "/notice/new", kOk);
    HttpService& http = httpService();
    const auto users = InstanceRegistry::find<UserServiceLogic>();
    // Stops the test here, because the lines below dereference users.
    ASSERT_TRUE(users);

    runTask(NoticeApi::getNew());
    auto user = std::make_shared<UserModel>(1);
    user->id = "u1";
    user->token = "tok-1";
    runTask(users->addUser(user));
    runTask(NoticeApi::getNew());
    runTask(users->deleteUser(user));
    // Goes past the NoticeApi wrapper, so the missing header is checked for a direct get as well.
    runTask(http.get("/notice/new"));

    const auto log = server.requests("GET", "/notice/new");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_FALSE(log[0].hasHeader("ktoken"));
    EXPECT_EQ(log[1].header("ktoken"), "tok-1");
    EXPECT_FALSE(log[2].hasHeader("ktoken"));
}

TEST_F(HttpServiceTest, FailedRequestGivesNothingAfterOnErrorAndOnDone) {
    server.on("GET", "/download/11", HttpReply::json(R"({"success":false})", 500));
    server.on("GET", "/fine", HttpReply::json(R"({"success":false,"message":"m"})"));
    HttpService& http = httpService();
    QStringList calls;
    // Filled by position: onSuccess, onError, onDone. The lambdas hold calls by reference and
    // append to it, so the list shows the order as well as the set of callbacks, and it must
    // outlive every request made with them.
    const RequestCallbacks record = {
        [&](const OrderedJson&) { calls.append("success"); },
        [&](const std::exception&) { calls.append("error"); },
        [&] { calls.append("done"); },
    };

    // Status 500 makes this a failure: the body is not handed back, and onError comes before
    // onDone.
    EXPECT_EQ(runTask(http.get("/download/11", {}, record)), std::nullopt);
    EXPECT_EQ(calls, (QStringList{"error", "done"}));

    calls.clear();
    // With status 200 the request counts as successful even though the body says success false.
    // The service returns that body whole and leaves its meaning to the caller.
    EXPECT_EQ(runTask(http.get("/fine", {}, record)),
              parseJson(R"({"success":false,"message":"m"})"));
    EXPECT_EQ(calls, (QStringList{"success", "done"}));

    // A failing onSuccess counts as a failed request.
    calls.clear();
    RequestCallbacks throwing = record;
    throwing.onSuccess = [&](const OrderedJson&) { throw std::runtime_error("bad reply"); };
    EXPECT_EQ(runTask(http.postJson("/fine", std::nullopt, throwing)), std::nullopt);
    EXPECT_EQ(calls, (QStringList{"error", "done"}));

    // A failing onError still runs onDone, then reaches the caller.
    calls.clear();
    // The replaced handler no longer appends "error", which is why the list below holds "done"
    // alone. The exception type matches the one thrown here, so it is the handler's own exception
    // that runTask passes on.
    throwing.onError = [&](const std::exception&) { throw std::runtime_error("handler"); };
    EXPECT_THROW(runTask(http.get("/download/11", {}, throwing)), std::runtime_error);
    EXPECT_EQ(calls, (QStringList{"done"}));
}

// Runs a table of wrapper calls and compares what the server logged with the expected request line
// and body. A new wrapper needs its route in the list below and a row in the table.
TEST_F(HttpServiceTest, WrappersSendTheirRequestLinesAndBodies) {
    // Each route answers both GET and POST, so a wrapper that uses the wrong method still gets a
    // reply and the difference shows up in the request line.
    for (const char* route :
         {"/user", "/user/login", "/user/register/pro", "/user/email-code", "/user/update-email",
          "/user/update-pwd", "/friends", "/groups_qrcode", "/synV2", "/command/page",
          "/command/use", "/command/unUse/7", "/command/delete/abc", "/command", "/versions/0",
          "/notice/new"}) {
        server.on("GET", route, kOk);
        server.on("POST", route, kOk);
    }
    httpService();
    // The table's lambdas capture this value and the next two by reference, so they have to stay
    // alive until the loop over the cases ends.
    const OrderedJson registration =
        parseJson(R"({"name":"li","pwd":"p","email":"li@example.com","emailCode":"1"})");
    const OrderedJson use = parseJson(R"({"commandId":"7","syncCommandId":"c1"})");
    const OrderedJson share =
        parseJson(R"({"title":"t","content":"ls","share":1,"classId":2,"syncCommandId":"c1"})");

    struct Case {
        // Kept as a function so that the wrapper is called inside the loop, after the log was
        // cleared, and not while the table is built.
        std::function<UserApi::Reply()> call;
        std::string requestLine;
        // Compared as text, so key order and the absence of blanks count. Empty means that no
        // content-type header may be sent either.
        std::string body;
    };
    // Targets are written in their escaped form. For the page call, the blank in the keyword
    // becomes %20 and each Chinese character three escaped bytes, while share=1 is not among the
    // arguments: the wrapper adds it.
    const QList<Case> cases = {
        {[] { return UserApi::getUserInfo(); }, "GET /user", ""},
        {[&] { return UserApi::registerUser(registration); }, "POST /user/register/pro",
         R"({"name":"li","pwd":"p","email":"li@example.com","emailCode":"1"})"},
        {[] {
             // The plus sign has to travel as %2B, since a bare + in a query is commonly decoded
             // as a blank and would change the address.
             return UserApi::sendEmailCode({{"email", "li+1@example.com"}});
         },
         "GET /user/email-code?email=li%2B1%40example.com", ""},
        {[] {
             return UserApi::updateEmail(parseJson(
                 R"({"email":"a@example.com","code":"1","newEmail":"b@example.com","newCode":"2"})"));
         },
         "POST /user/update-email",
         R"({"email":"a@example.com","code":"1","newEmail":"b@example.com","newCode":"2"})"},
        {[] {
             return UserApi::updatePwd(
                 parseJson(R"({"password":"n","email":"a@example.com","code":"1"})"));
         },
         "POST /user/update-pwd", R"({"password":"n","email":"a@example.com","code":"1"})"},
        {[] { return UserApi::getFriendsLogo(); }, "GET /friends", ""},
        {[] { return UserApi::getGroupQrcode(); }, "GET /groups_qrcode", ""},
        {[] { return UserApi::getClouds(); }, "GET /synV2", ""},
        {[] { return CommandMarketApi::pageCommandMarket(2, 20, "查 看", "3"); },
         "GET /command/page?current=2&size=20&share=1&keyword=%E6%9F%A5%20%E7%9C%8B&classId=3", ""},
        {[&] { return CommandMarketApi::useCommandMarket(use); }, "POST /command/use",
         R"({"commandId":"7","syncCommandId":"c1"})"},
        {[] { return CommandMarketApi::unUseCommandMarket("7"); }, "POST /command/unUse/7", ""},
        {[] { return CommandMarketApi::removeCommandMarket("abc"); }, "POST /command/delete/abc",
         ""},
        {[&] { return CommandMarketApi::shareCommandMarket(share); }, "POST /command",
         R"({"title":"t","content":"ls","share":1,"classId":2,"syncCommandId":"c1"})"},
        {[] { return ConfigApi::getNewVersion(0); }, "GET /versions/0", ""},
        {[] { return NoticeApi::getNew(); }, "GET /notice/new", ""},
    };
    for (const Case& c : cases) {
        // Without this the size check below would also count the requests of earlier cases.
        server.clearLog();
        EXPECT_EQ(runTask(c.call()), parseJson(R"({"success":true})")) << c.requestLine;
        const auto log = server.requests();
        ASSERT_EQ(log.size(), 1u) << c.requestLine;
        EXPECT_EQ(log[0].method + " " + log[0].target, c.requestLine);
        EXPECT_EQ(log[0].body, c.body) << c.requestLine;
        // Ties the header to the body in both directions: a POST without a body, such as
        // /command/unUse/7, must not carry a content type.
        EXPECT_EQ(log[0].hasHeader("content-type"), !c.body.empty()) << c.requestLine;
    }

    // Login stands outside the table because just its method and target are compared, not its
    // body.
    server.clearLog();
    EXPECT_EQ(runTask(UserApi::login({{"name", "li"}, {"pwd", "p"}})),
              parseJson(R"({"success":true})"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method + " " + server.requests()[0].target, "POST /user/login");
}

TEST_F(HttpServiceTest, FailedRequestsOfTheWrappersGiveNothing) {
    // Status 200 again, but here success false comes with code "401", which gives nullopt and a
    // toast, unlike the body without a code that get returned whole above.
    server.on("GET", "/versions/0", HttpReply::json(R"({"success":false,"code":"401"})"));
    httpService();
    EXPECT_EQ(runTask(ConfigApi::getNewVersion(0)), std::nullopt);
    // Checked before the login request, so whatever that one reports stays out of this comparison.
    EXPECT_EQ(feedback->summary(), QStringList{"toast:操作失败:未登录，请先进行登录"});
    // Nothing listens at /user/login: 404.
    EXPECT_EQ(runTask(UserApi::login({{"name", "li"}, {"pwd", "p"}})), std::nullopt);
}

// Walks one route through four replies, each registration taking the place of the one before. The
// wrapper returns a plain list, so a failure shows as an empty list with a toast or as an
// exception, depending on its kind.
TEST_F(HttpServiceTest, CommandCategoriesOrTheirFailureToast) {
    httpService();
    // One userId is null and the other a number; both entries must parse.
    server.on("GET", "/command-class/list", HttpReply::json(R"({"success":true,"data":[
                  {"id":1,"name":"运维","userId":null,"sort":1,"createTime":"t","updateTime":"t"},
                  {"id":2,"name":"Docker","userId":5,"sort":2,"createTime":"t","updateTime":"t"}]})"));
    const QList<CommandMarketClassModel> categories =
        runTask(CommandMarketApi::listCommandMarketClass());
    ASSERT_EQ(categories.size(), 2);
    EXPECT_EQ(categories[0].id, 1);
    EXPECT_EQ(categories[0].name, "运维");
    EXPECT_EQ(categories[1].name, "Docker");
    // Has to come before the refused reply below, whose toast would otherwise be in the record.
    EXPECT_TRUE(feedback->recorded().isEmpty());

    server.on("GET", "/command-class/list", HttpReply::json(R"({"success":false,"message":"x"})"));
    EXPECT_TRUE(runTask(CommandMarketApi::listCommandMarketClass()).isEmpty());
    EXPECT_EQ(feedback->summary(), QStringList{"toast:失败:命令分类加载失败，请稍后重试"});

    // The id is a string where the first reply had a number. Such a mismatch leaves the wrapper as
    // an exception instead of becoming an empty list.
    server.on("GET", "/command-class/list",
              HttpReply::json(R"({"success":true,"data":[{"id":"1","name":"x"}]})"));
    EXPECT_THROW(runTask(CommandMarketApi::listCommandMarketClass()), JsonTypeError);
    // A failed request throws as well; the test leaves the type of the exception open.
    server.on("GET", "/command-class/list", HttpReply::json("{}", 500));
    EXPECT_ANY_THROW(runTask(CommandMarketApi::listCommandMarketClass()));
}

}  // namespace
