// The login page: its checks, what goes over the wire, a login that replaces an earlier
// account, refusals and no reply, the values across a pushed form and a route change, and
// the page stack under it.

#include "account_world.h"
#include "console_capture.h"
#include "secret_tool.h"

#include "core/http/api/user_api.h"
#include "core/http/http_service.h"
#include "platform/secret/secret_store.h"
#include "view/desktop/hosts/hosts_page.h"
#include "view/desktop/login/widget/register.h"
#include "view/desktop/login/widget/update_email.h"
#include "view/desktop/login/widget/update_pwd.h"
#include "view/desktop/menu/menu_page.h"
#include "view/desktop/menu/user_card.h"

#include "testing/peer.h"

#include <QApplication>
#include <QCheckBox>
#include <QProcess>

namespace {

using testing_support::HttpFormPart;
using testing_support::HttpReply;

// The helpers ask login() anew on each call, so they act on the page now on top, and they need it
// to be a login page.
class Login : public AccountWorld {
protected:
    void fill(const QString& account, const QString& password, bool agree) {
        type(login()->accountField(), account);
        type(login()->passwordField(), password);
        // A click flips the box, so it is pressed only when its state differs from the wanted one.
        if (login()->agreementBox()->isChecked() != agree) {
            click(login()->agreementBox());
        }
    }
    QStringList fieldMessages() const {
        return messages({login()->accountField(), login()->passwordField()});
    }
    void serveLogin(const std::string& body, int status = 200) {
        server.on("POST", "/user/login", HttpReply::json(body, status));
    }
};

// Joins the parts without escaping, so the arguments must hold no quotes or backslashes.
std::string userReply(const char* id, const char* name, const char* token) {
    return std::string(R"({"success":true,"data":{"id":")") + id + R"(","name":")" + name +
           R"(","email":"x@x.test","token":")" + token + R"(","status":1}})";
}

TEST_F(Login, ChecksRunOnPressAndStopTheRequest) {
    struct Case {
        QString account;
        QString password;
        bool agree;
        QStringList messages;
        QStringList toasts;
        bool sent;
    };
    // This toast stays for 2000 ms, not the 3000 ms of the other refusals.
    const QString noAgreement = errorToast("登陆失败", "请先阅读并同意用户协议", 2000);
    serveLogin(R"({"success":false,"message":"no"})");
    // The fields are checked before the agreement: the first row lacks both and gets field
    // messages but no toast, while the fourth has both fields and gets the toast alone. The last
    // row shows that blanks count as input, so its request goes out and the server's "no" comes
    // back.
    for (const Case& c : {
             Case{"", "", false, {"请输入用户名/邮箱", "请输入密码"}, {}, false},
             Case{"", "pw", true, {"请输入用户名/邮箱", ""}, {}, false},
             Case{"me", "", true, {"", "请输入密码"}, {}, false},
             Case{"me", "pw", false, {"", ""}, {noAgreement}, false},
             Case{"  ", " ", true, {"", ""}, {errorToast("登陆失败", "no")}, true},
         }) {
        // Empties the log, so that the count at the end of the row is this press's alone, 0 or 1.
        server.clearLog();
        feedback = ScriptedUiFeedback::install();
        // Nothing is checked while typing: the last press's messages stay.
        const QStringList before = fieldMessages();
        fill(c.account, c.password, c.agree);
        EXPECT_EQ(fieldMessages(), before);
        click(login()->loginButton());
        // Only a row that sends something has a reply to wait for; for the others settle() gives a
        // stray request the chance to show.
        if (c.sent) {
            ASSERT_TRUE(toasted());
        }
        settle();
        EXPECT_EQ(fieldMessages(), c.messages) << (c.account + "|" + c.password).toStdString();
        EXPECT_EQ(toasts(), c.toasts) << (c.account + "|" + c.password).toStdString();
        EXPECT_EQ(server.requests("POST", "/user/login").size(), c.sent ? 1u : 0u);
    }
}

TEST_F(Login, SendsExactlyTheTypedFieldsAsCurlSendsAForm) {
    serveLogin(R"({"success":false,"message":"x"})");
    const QString account = QStringLiteral(" 韩 梅+梅&a=b ");
    const QString password = QStringLiteral("p a;s\"s+&");
    fill(account, password, true);
    click(login()->loginButton());
    ASSERT_TRUE(requested("POST", "/user/login"));

    // curl serves as the reference: it posts the same two values to the same server, which parses
    // both requests, and the parts are compared. With --form-string curl takes the value
    // literally, where --form would give a meaning to a leading @ or to ";type=".
    QProcess curl;
    curl.start("curl",
               {"-s", "-o", "/dev/null", "--form-string", "name=" + account, "--form-string",
                "pwd=" + password, QString::fromStdString(server.baseUrl() + "/user/login")});
    ASSERT_TRUE(curl.waitForFinished(30000));
    ASSERT_EQ(curl.exitCode(), 0);
    const auto logged = server.requests("POST", "/user/login");
    // The first entry is the login page's request, the second curl's.
    ASSERT_EQ(logged.size(), 2u);
    const auto describe = [](const std::vector<HttpFormPart>& parts) {
        QStringList lines;
        for (const HttpFormPart& part : parts) {
            // The file name and content type are part of the line, so "name|||" says that both are
            // empty, as for a plain field and not for a file.
            lines.append(QString::fromStdString(part.name + "|" + part.filename + "|" +
                                                part.contentType + "|" + part.content));
        }
        return lines;
    };
    EXPECT_EQ(describe(logged[0].formParts), describe(logged[1].formParts));
    // Also compared with the literal texts, so that two requests changed in the same way would not
    // pass.
    EXPECT_EQ(describe(logged[0].formParts),
              QStringList({"name||| 韩 梅+梅&a=b ", "pwd|||p a;s\"s+&"}));
    // The boundary differs from request to request, so the header is compared only up to it.
    EXPECT_TRUE(QString::fromStdString(logged[0].header("content-type"))
                    .startsWith("multipart/form-data; boundary="));
}

TEST_F(Login, ReplacesTheEarlierAccountAndItsTokenAndShowsTheHosts) {
    // The tokens are looked up from outside the application below, which needs a running keyring.
    KORVANE_REQUIRE_PEER(keyring, "keyring");
    (void)keyring;
    server.on("GET", "/user", HttpReply::json(R"({"success":false})"));
    // The starting point: with no account the request carries no "ktoken" header, so the header at
    // the end must come from the login.
    runTask(UserApi::getUserInfo());
    EXPECT_FALSE(server.requests("GET", "/user").back().hasHeader("ktoken"));

    auto earlier = std::make_shared<UserModel>(1);
    earlier->id = QStringLiteral("u1");
    earlier->name = QStringLiteral("韩梅梅");
    earlier->token = QStringLiteral("token-of-u1");
    // Stores the earlier account through the service, so that its token is in the keyring and the
    // login has something to replace.
    runTask(users->addUser(earlier));
    openLogin();

    // Started before the password is typed, so that the check at the end covers the whole login.
    const ConsoleCapture console;
    serveLogin(userReply("u2", "李雷", "token-of-u2"));
    fill("lilei", "secret pw", true);
    click(login()->loginButton());
    ASSERT_TRUE(spinUntil([&] { return pageClass() == "HostsPage"; }, 30000));
    // The page can change before the old token is gone from the keyring, so its removal is awaited
    // separately.
    ASSERT_TRUE(spinUntil(
        [&] { return !lookUpWithSecretTool(SecretStore::keyOf("user", "u1", "token")); }, 30000));

    EXPECT_EQ(users->state().user.get()->id, "u2");
    // The menu's selection and the user card must follow the login too, not just the page area.
    EXPECT_EQ(InstanceRegistry::findOrPut<MenuLogic>()->state->selected.get(), "hosts");
    EXPECT_EQ(index->menu()->userCard()->title(), "李雷");
    EXPECT_EQ(lookUpWithSecretTool(SecretStore::keyOf("user", "u2", "token")), "token-of-u2");

    // A new start reads the box: only the new account is there.
    restart();
    // The restarted service loads its account in its own time; the predicate holds the test until
    // there is one.
    auto reread = start<UserServiceLogic>(
        [](UserServiceLogic& service) { return service.state().user.get() != nullptr; });
    EXPECT_EQ(reread->state().user.get()->id, "u2");
    EXPECT_EQ(reread->state().user.get()->token, "token-of-u2");
    // The same request as at the beginning, now with the token read back after the restart. The
    // last log entry is taken, as the first one is still there.
    runTask(UserApi::getUserInfo());
    EXPECT_EQ(server.requests("GET", "/user").back().header("ktoken"), "token-of-u2");
    // The typed password reached no file and no console line.
    EXPECT_EQ(filesHolding("secret pw"), QStringList());
    EXPECT_EQ(console.text().find("secret pw"), std::string::npos);
}

TEST_F(Login, ARefusalOrNoReplyToastsAndKeepsThePage) {
    struct Case {
        std::string body;
        int status;
        QString toast;
    };
    // Typed once for all rows: a failed login keeps the values, and each later row sends them
    // again.
    fill("me", "pw", true);
    // The second row has the string "true" where a boolean belongs, and that counts as a refusal.
    // In the last one the status of 500 outweighs a body that claims success, so the network text
    // is shown. A refusal without a message gets the general text.
    for (const Case& c : {
             Case{R"({"success":false,"message":"用户名或密码错误 ！"})", 200,
                  errorToast("登陆失败", "用户名或密码错误 ！")},
             Case{R"({"success":"true","message":"m"})", 200, errorToast("登陆失败", "m")},
             Case{R"({"success":false})", 200, errorToast("登陆失败", "请稍后重试")},
             Case{R"({"success":true})", 500, errorToast("登陆失败", "网络异常，请稍后重试")},
         }) {
        feedback = ScriptedUiFeedback::install();
        serveLogin(c.body, c.status);
        click(login()->loginButton());
        ASSERT_TRUE(toasted()) << c.body;
        EXPECT_EQ(toasts(), QStringList({c.toast})) << c.body;
        EXPECT_EQ(pageClass(), "LoginPage");
        EXPECT_EQ(login()->accountField()->text(), "me");
        EXPECT_EQ(login()->passwordField()->text(), "pw");
        EXPECT_EQ(users->state().user.get(), nullptr);
    }
}

TEST_F(Login, ValuesSurviveAPushedFormAndGoWithARouteChange) {
    fill("me", "pw", true);
    // The pointer stays valid across the push, because the navigator keeps the page under the form
    // and only hides it.
    LoginPage* page = login();
    click(page->registerButton());
    ASSERT_EQ(navigator()->depth(), 2);
    auto* form = topAs<Register>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(page->isVisible());

    click(form->findChild<QPushButton*>("backToLogin"));
    EXPECT_EQ(top(), page);
    EXPECT_EQ(navigator()->depth(), 1);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->accountField()->text(), "me");
    EXPECT_EQ(page->passwordField()->text(), "pw");
    EXPECT_TRUE(page->agreementBox()->isChecked());

    // Pressing "登录" after the visit sends the values typed before it.
    serveLogin(R"({"success":false,"message":"x"})");
    click(page->loginButton());
    ASSERT_TRUE(requested("POST", "/user/login"));
    // The first part of the form is the account name, so this is the value typed before the visit
    // to the other form.
    EXPECT_EQ(server.requests("POST", "/user/login")[0].formParts[0].content, "me");

    // A route change drops the whole stack, the form pushed over the page with it.
    click(page->registerButton());
    // Watches the pushed form, which is on top and not the login page, to see it destroyed with
    // the stack.
    const QPointer<QWidget> pushed = top();
    InstanceRegistry::findOrPut<IndexLogic>()->navigate("/setting");
    openLogin();
    EXPECT_EQ(navigator()->depth(), 1);
    EXPECT_EQ(login()->accountField()->text(), "");
    EXPECT_EQ(login()->passwordField()->text(), "");
    EXPECT_FALSE(login()->agreementBox()->isChecked());
    // An object given to deleteLater() is destroyed only when its deferred delete event is
    // handled. Sending those events here settles the matter without waiting for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pushed.isNull());
}

// The open more sheet and its rows from top to bottom, or null and none.
std::pair<QWidget*, QList<QWidget*>> moreSheet() {
    // The sheet is found by its object name among all widgets. One that has closed but is not yet
    // destroyed is hidden, so the visibility check skips it.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() == "bottomSheet" && widget->isVisible()) {
            QList<QWidget*> rows = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            // findChildren() does not order by position, so the rows are sorted by their y; index
            // 0 is then the upper row.
            std::sort(rows.begin(), rows.end(),
                      [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
            return {widget, rows};
        }
    }
    return {nullptr, {}};
}

TEST_F(Login, TheMoreSheetPushesThePasswordResetOrTheChangeOfEmail) {
    fill("me", "pw", true);
    LoginPage* page = login();
    // The entry is the row's index: 0 opens the password reset, 1 the change of e-mail. Each pass
    // goes back to the same login page, so the second one starts like the first.
    for (const int entry : {0, 1}) {
        click(page->moreButton());
        const auto [sheet, rows] = moreSheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0]->accessibleName(), "重置密码");
        EXPECT_EQ(rows[1]->accessibleName(), "更换绑定邮箱");
        EXPECT_LE(sheet->width(), 640);
        // Two rows share 120 pixels of height, and each of the bounds here holds whatever the
        // window's width.
        EXPECT_EQ(rows[0]->height() + rows[1]->height(), 120);
        EXPECT_EQ(rows[0]->x(), 32);

        QTest::mouseClick(rows[entry], Qt::LeftButton);
        // Choosing a row hides the sheet before the click returns, so there is nothing to wait for
        // here.
        EXPECT_EQ(moreSheet().first, nullptr);
        ASSERT_EQ(navigator()->depth(), 2);
        EXPECT_EQ(pageClass(), entry == 0 ? "UpdatePwd" : "UpdateEmail");
        click(top()->findChild<QPushButton*>("backToLogin"));
        ASSERT_EQ(top(), page);
        EXPECT_EQ(page->accountField()->text(), "me");
    }

    // Dragged down from its handle, the sheet closes and opens nothing.
    click(page->moreButton());
    QWidget* sheet = moreSheet().first;
    ASSERT_NE(sheet, nullptr);
    const QPoint handle(sheet->width() / 2, 8);
    QTest::mousePress(sheet, Qt::LeftButton, {}, handle);
    // The move is built by hand because it must carry the held left button, which a drag is
    // recognised by. It goes 60 pixels down from a point 8 pixels below the sheet's top edge.
    QMouseEvent drag(QEvent::MouseMove, QPointF(handle + QPoint(0, 60)),
                     QPointF(sheet->mapToGlobal(handle + QPoint(0, 60))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sheet, &drag);
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, handle + QPoint(0, 60));
    // The sheet may still be on show when the button is released, so its end is awaited for up to
    // 5 s. The depth of 1 then shows that the drag chose no row.
    EXPECT_TRUE(QTest::qWaitFor([] { return moreSheet().first == nullptr; }, 5000));
    EXPECT_EQ(navigator()->depth(), 1);
}

}  // namespace
