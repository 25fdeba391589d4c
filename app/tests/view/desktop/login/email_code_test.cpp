// The e-mail code button on the test clock: the labels of a countdown from 120 and a later
// one from 60, refusals and no reply, the address on the wire, a form closed mid-count or
// before its reply, and the two buttons of the change of e-mail side by side.

#include "account_world.h"

#include "core/http/http_service.h"
#include "view/desktop/login/widget/register.h"
#include "view/desktop/login/widget/update_email.h"

#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using namespace std::chrono_literals;
using testing_support::HttpReply;
using testing_support::HttpRequestRecord;

// The data is null on purpose: a successful reply alone starts the countdown.
const HttpReply kCodeSent = HttpReply::json(R"({"success":true,"data":null})");

class EmailCode : public AccountWorld {
protected:
    // Presses the button and waits for the reply to be handled.
    void pressAndAwait(EmailCodeButton* button, std::size_t requestsBefore) {
        // A reply shows in one of two ways: an accepted one starts a countdown timer, a refused
        // one adds a toast. Both are compared with their numbers before the press, so a countdown
        // already running on another button is not taken for this reply.
        const int counting = accountTimers();
        const qsizetype toasted = feedback->recorded("toast").size();
        click(button);
        // The server's log grows through the whole test, so the caller passes how many code
        // requests it already holds: 0 before the first press, 1 before the second.
        ASSERT_TRUE(requested("GET", "/user/email-code", requestsBefore + 1));
        ASSERT_TRUE(spinUntil(
            [&] {
                return accountTimers() > counting || feedback->recorded("toast").size() > toasted;
            },
            30000));
    }
    static QString label(const EmailCodeButton* button) {
        // Folding the enabled state into the text lets one string comparison check both.
        return button->text() + (button->isEnabled() ? "" : " (disabled)");
    }
};

// A countdown from n takes n + 1 ticks: 120 shows at once, 1 s later 119, after 119 s more 0 with
// the button still disabled, and the next tick brings the idle label back. The second press runs
// the same way from 60, over 61 ticks.
TEST_F(EmailCode, CountsFrom120ThenFrom60AndComesBackOneTickAfterZero) {
    server.on("GET", "/user/email-code", kCodeSent);
    Register* form = push<Register>();
    EmailCodeButton* button = form->codeButton();
    EXPECT_EQ(label(button), "获取验证码");
    type(form->emailField(), "a@x.test");
    pressAndAwait(button, 0);
    EXPECT_EQ(label(button), "120 秒后重试 (disabled)");
    clock->advance(1s);
    EXPECT_EQ(label(button), "119 秒后重试 (disabled)");
    clock->advance(119s);
    EXPECT_EQ(label(button), "0 秒后重试 (disabled)");
    clock->advance(1s);
    EXPECT_EQ(label(button), "获取验证码");
    // The timer has to stop along with the countdown; one left pending would keep ticking on an
    // idle button.
    EXPECT_EQ(accountTimers(), 0);

    pressAndAwait(button, 1);
    EXPECT_EQ(label(button), "60 秒后重试 (disabled)");
    clock->advance(60s);
    EXPECT_EQ(label(button), "0 秒后重试 (disabled)");
    clock->advance(1s);
    EXPECT_EQ(label(button), "获取验证码");
    EXPECT_TRUE(feedback->recorded("toast").isEmpty());
}

TEST_F(EmailCode, ARefusalOrNoReplyGoesIdleAtOnceAndKeepsTheSeconds) {
    Register* form = push<Register>();
    EmailCodeButton* button = form->codeButton();
    type(form->emailField(), "a@x.test");
    struct Case {
        HttpReply reply;
        QString toast;
    };
    // Counts the requests over all rows, since the log is not cleared between them: the presses
    // pass 0, 1 and 2, and the accepted one at the end passes 3.
    std::size_t sent = 0;
    for (const Case& c : {
             Case{HttpReply::json(R"({"success":false,"message":"发送太频繁"})"),
                  errorToast("获取失败", "发送太频繁")},
             Case{HttpReply::json(R"({"success":false})"), errorToast("获取失败", "请稍后重试")},
             Case{HttpReply::json("{}", 500), errorToast("获取失败", "网络异常，请稍后重试")},
         }) {
        // A new recorder for each row, installed before the press, so that toasts() holds this
        // row's toast alone and pressAndAwait() takes its starting number from the empty list.
        feedback = ScriptedUiFeedback::install();
        server.on("GET", "/user/email-code", c.reply);
        pressAndAwait(button, sent++);
        EXPECT_EQ(toasts(), QStringList({c.toast}));
        EXPECT_EQ(label(button), "获取验证码");
        EXPECT_EQ(accountTimers(), 0);
    }
    // The seconds were never touched: the first countdown still starts at 120.
    server.on("GET", "/user/email-code", kCodeSent);
    // Only an accepted request moves the button on to 60 seconds; after three failures the count
    // still begins at 120.
    pressAndAwait(button, sent);
    EXPECT_EQ(label(button), "120 秒后重试 (disabled)");
}

TEST_F(EmailCode, AnEmptyAddressToastsAloneAndSendsNothing) {
    Register* form = push<Register>();
    click(form->codeButton());
    EXPECT_EQ(toasts(), QStringList({errorToast("获取失败", "请输入邮箱")}));
    EXPECT_EQ(label(form->codeButton()), "获取验证码");
    // The button checks the address itself and answers with a toast; the messages under the fields
    // belong to the form's submit and stay empty.
    EXPECT_EQ(messages({form->nameField(), form->emailField(), form->codeField()}),
              QStringList({"", "", ""}));
    // Lets pending work run first, so that a request sent a moment late would still be found in
    // the log.
    settle();
    EXPECT_TRUE(server.requests("GET", "/user/email-code").empty());
}

TEST_F(EmailCode, TheAddressArrivesDecodedUnchanged) {
    server.on("GET", "/user/email-code", kCodeSent);
    Register* form = push<Register>();
    const QString address = QStringLiteral(" a+b&c=d@x.test 邮");
    type(form->emailField(), address);
    pressAndAwait(form->codeButton(), 0);
    const HttpRequestRecord request = server.requests("GET", "/user/email-code").front();
    const QString query = QString::fromStdString(request.query);
    ASSERT_TRUE(query.startsWith("email=")) << request.query;
    // Many servers read a plus in a query as a blank, while QUrl::fromPercentEncoding() leaves it
    // as it is. A raw plus would therefore pass the comparison below, so it is ruled out here;
    // mid(6) then skips "email=".
    EXPECT_FALSE(query.contains('+')) << request.query;
    EXPECT_EQ(QUrl::fromPercentEncoding(query.mid(6).toUtf8()), address);
}

TEST_F(EmailCode, AClosedFormGetsNoTickAndNoLateReply) {
    server.on("GET", "/user/email-code", kCodeSent);
    Register* form = push<Register>();
    type(form->emailField(), "a@x.test");
    pressAndAwait(form->codeButton(), 0);
    clock->advance(5s);
    // The closed form may or may not be destroyed by the time it is looked at. If the button is
    // still there, its label must stand at 120 - 5 = 115, although 200 s have passed on the clock.
    const QPointer<EmailCodeButton> button = form->codeButton();
    click(form->findChild<QPushButton*>("backToLogin"));
    EXPECT_EQ(accountTimers(), 0);
    clock->advance(200s);
    if (button) {
        EXPECT_EQ(button->text(), "115 秒后重试");
    }

    // A reply that comes after its form closed starts nothing and shows nothing.
    std::mutex mutex;
    // Holds the server's handler back until the form is closed, so the order of closing and reply
    // does not depend on timing.
    std::condition_variable released;
    bool release = false;
    bool answered = false;
    server.on("GET", "/user/email-code", [&](const HttpRequestRecord&) {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return release; });
        answered = true;
        return HttpReply::json(R"({"success":false,"message":"late"})");
    });
    Register* second = push<Register>();
    EXPECT_EQ(label(second->codeButton()), "获取验证码");
    type(second->emailField(), "a@x.test");
    click(second->codeButton());
    // The first form's request is already logged, so this one is the second. It has reached the
    // server here, while its reply is still blocked.
    ASSERT_TRUE(requested("GET", "/user/email-code", 2));
    click(second->findChild<QPushButton*>("backToLogin"));
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    // The flag is read under the handler's mutex, so once it is seen the handler has let go of the
    // locals it borrows by reference. It says that the reply was made, not that the client has
    // read it.
    ASSERT_TRUE(spinUntil([&] {
        std::lock_guard lock(mutex);
        return answered;
    }));
    // A later request on the same client ends after the late reply was read.
    server.on("GET", "/sentinel", HttpReply::json("{}"));
    runTask(httpService().get("/sentinel"));
    settle();
    // Had the reply been handled, its refusal would have shown a toast with "late".
    EXPECT_TRUE(feedback->recorded("toast").isEmpty());
    EXPECT_EQ(accountTimers(), 0);
}

TEST_F(EmailCode, TheTwoButtonsOfTheChangeOfEmailCountSideBySide) {
    server.on("GET", "/user/email-code", kCodeSent);
    auto* form = push<UpdateEmail>();
    type(form->emailField(), "old@x.test");
    type(form->newEmailField(), "new@x.test");
    // Each button keeps its own seconds and timer. The first starts at 120 and shows 110 after 10
    // s, when the second starts at 120 and not at 60. After 111 s more the first is one tick past
    // zero and idle, the second shows 9, and 10 s later it is idle too.
    pressAndAwait(form->codeButton(), 0);
    clock->advance(10s);
    pressAndAwait(form->newCodeButton(), 1);
    EXPECT_EQ(label(form->codeButton()), "110 秒后重试 (disabled)");
    EXPECT_EQ(label(form->newCodeButton()), "120 秒后重试 (disabled)");
    clock->advance(111s);
    EXPECT_EQ(label(form->codeButton()), "获取验证码");
    EXPECT_EQ(label(form->newCodeButton()), "9 秒后重试 (disabled)");
    clock->advance(10s);
    EXPECT_EQ(label(form->newCodeButton()), "获取验证码");
    const auto sent = server.requests("GET", "/user/email-code");
    // The log keeps the order of the presses, so each button is seen to send the address of its
    // own field.
    EXPECT_EQ(sent[0].query, "email=old%40x.test");
    EXPECT_EQ(sent[1].query, "email=new%40x.test");

    // The second button's empty address has the same toast as the first's.
    type(form->newEmailField(), "");
    click(form->newCodeButton());
    EXPECT_EQ(toasts(), QStringList({errorToast("获取失败", "请输入邮箱")}));
}

}  // namespace
