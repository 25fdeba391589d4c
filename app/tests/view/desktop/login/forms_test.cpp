// The three e-mail-code forms: their field checks against the messages under the fields,
// their bodies byte for byte in their key orders, and the toasts of their replies.

#include "account_world.h"

#include "core/storage/error_log.h"
#include "view/desktop/login/widget/register.h"
#include "view/desktop/login/widget/update_email.h"
#include "view/desktop/login/widget/update_pwd.h"

namespace {

using testing_support::HttpReply;

// Works on a form pushed over the login page; the base fixture supplies the server, the recorded
// toasts and the typing.
class Forms : public AccountWorld {
protected:
    // Pairs fields and texts by position, so texts needs at least as many entries as fields.
    // type() empties a field first, and a refill leaves nothing of the row before.
    void fillAll(const QList<FormField*>& fields, const QStringList& texts) {
        for (int i = 0; i < fields.size(); ++i) {
            type(fields[i], texts[i]);
        }
    }
    // Submits and, when something is sent, waits for its toast.
    void submit(EmailCodeForm* form) {
        // The recorder is replaced at each press, so toasts() afterwards holds the answers to this
        // press alone. settle() does not promise that a reply is in; callers that need one wait
        // with requested() or toasted().
        feedback = ScriptedUiFeedback::install();
        click(form->submitButton());
        settle();
    }
};

const QString kDiffer = QStringLiteral("两次密码不一致，请确认密码");

TEST_F(Forms, RegisterChecksEachFieldAndSendsNothingOnAFailure) {
    auto* form = push<Register>();
    const QList<FormField*> fields = {form->nameField(), form->emailField(), form->codeField(),
                                      form->passwordField(), form->repeatField()};
    struct Case {
        QStringList texts;
        QStringList messages;
    };
    // The two password fields are judged one by one, and an empty field reports its own message
    // before any comparison. With "" and "b" the first says that it is empty and the second that
    // they differ; with "a" and "" it is the other way round. Two empty fields are not reported as
    // different, and "a" against "A" is.
    for (const Case& c : {
             Case{{"", "", "", "", ""},
                  {"请输入用户名", "请输入邮箱", "请输入邮箱验证码", "请输入密码",
                   "请输入确认密码"}},
             Case{{"n", "e", "c", "a", "b"}, {"", "", "", kDiffer, kDiffer}},
             Case{{"n", "e", "c", "", "b"}, {"", "", "", "请输入密码", kDiffer}},
             Case{{"n", "e", "c", "a", ""}, {"", "", "", kDiffer, "请输入确认密码"}},
             Case{{"n", "e", "c", "a", "A"}, {"", "", "", kDiffer, kDiffer}},
         }) {
        fillAll(fields, c.texts);
        submit(form);
        EXPECT_EQ(messages(fields), c.messages) << c.texts.join(",").toStdString();
    }
    // One check after the loop covers all rows, as the log is not cleared between them.
    EXPECT_EQ(accountRequests(), 0u);
    EXPECT_TRUE(feedback->recorded("toast").isEmpty());

    // Blanks are text: every field passes and the messages go at this press.
    server.on("POST", "/user/register/pro", HttpReply::json(R"({"success":true})"));
    // Nothing is trimmed, so a single blank is neither empty nor different from the other blank.
    // The messages of the last failed press must clear on this one, which passes.
    fillAll(fields, {" ", " ", " ", " ", " "});
    submit(form);
    ASSERT_TRUE(requested("POST", "/user/register/pro"));
    EXPECT_EQ(messages(fields), QStringList({"", "", "", "", ""}));
}

TEST_F(Forms, UpdatePwdAndUpdateEmailCheckTheirFields) {
    auto* reset = push<UpdatePwd>();
    const QList<FormField*> resetFields = {reset->emailField(), reset->codeField(),
                                           reset->passwordField(), reset->repeatField()};
    fillAll(resetFields, {"", "", "", ""});
    submit(reset);
    EXPECT_EQ(messages(resetFields),
              QStringList({"请输入邮箱", "请输入邮箱验证码", "请输入密码", "请输入确认密码"}));
    fillAll(resetFields, {"e", "c", "", "x"});
    submit(reset);
    EXPECT_EQ(messages(resetFields), QStringList({"", "", "请输入密码", kDiffer}));
    // Back to the login page, so that the next form is pushed over it and not over this one.
    navigator()->pop();

    auto* change = push<UpdateEmail>();
    const QList<FormField*> changeFields = {change->emailField(), change->codeField(),
                                            change->newEmailField(), change->newCodeField()};
    // Pressed without typing: a new form reports all four fields at once.
    submit(change);
    EXPECT_EQ(messages(changeFields), QStringList({"请输入邮箱", "请输入邮箱验证码", "请输入新邮箱",
                                                   "请输入新邮箱验证码"}));
    EXPECT_EQ(accountRequests(), 0u);

    // The same address twice passes: the addresses are not compared.
    server.on("POST", "/user/update-email", HttpReply::json(R"({"success":true})"));
    fillAll(changeFields, {"a@x.test", "1", "a@x.test", "2"});
    submit(change);
    ASSERT_TRUE(requested("POST", "/user/update-email"));
    EXPECT_EQ(messages(changeFields), QStringList({"", "", "", ""}));
}

TEST_F(Forms, BodiesGoByteForByteInTheirKeyOrders) {
    // One row per form: open pushes it, and fields lists its fields in the order of the shared
    // texts. The two must belong together, as fields casts to the class that open created without
    // checking it.
    struct Case {
        std::function<EmailCodeForm*()> open;
        std::function<QList<FormField*>(EmailCodeForm*)> fields;
        const char* path;
        std::string body;
    };
    // One set of awkward texts for all forms: blanks at the ends, characters outside ASCII, and
    // plus, ampersand and quotes, which form encoding or JSON could change. In the bodies only the
    // quotes are escaped.
    const QStringList texts = {" 韩 梅 ", "a+b&c@x.test", " 12 34", "p+&w \"d\"", "p+&w \"d\""};
    const std::vector<Case> cases = {
        {[&] { return push<Register>(); },
         [](EmailCodeForm* f) {
             auto* form = static_cast<Register*>(f);
             return QList<FormField*>{form->nameField(), form->emailField(), form->codeField(),
                                      form->passwordField(), form->repeatField()};
         },
         "/user/register/pro",
         R"({"name":" 韩 梅 ","pwd":"p+&w \"d\"","email":"a+b&c@x.test","emailCode":" 12 34"})"},
        {[&] { return push<UpdatePwd>(); },
         [](EmailCodeForm* f) {
             auto* form = static_cast<UpdatePwd*>(f);
             // This form has no name, so a null takes the place of the first text and the typing
             // loop skips it; the other texts keep their positions.
             return QList<FormField*>{nullptr, form->emailField(), form->codeField(),
                                      form->passwordField(), form->repeatField()};
         },
         "/user/update-pwd", R"({"password":"p+&w \"d\"","email":"a+b&c@x.test","code":" 12 34"})"},
        {[&] { return push<UpdateEmail>(); },
         [](EmailCodeForm* f) {
             auto* form = static_cast<UpdateEmail*>(f);
             // The new address takes the first text and the new code the fourth, which is why the
             // body below has " 韩 梅 " under "newEmail". The form accepts it, as it does not check
             // what an address looks like.
             return QList<FormField*>{form->newEmailField(), form->emailField(), form->codeField(),
                                      form->newCodeField(), nullptr};
         },
         "/user/update-email",
         R"({"email":"a+b&c@x.test","code":" 12 34","newEmail":" 韩 梅 ","newCode":"p+&w \"d\""})"},
    };
    for (const Case& c : cases) {
        // The reply plays no part in the comparison; the body is complete once the server has
        // logged it.
        server.on("POST", c.path, HttpReply::json(R"({"success":false,"message":"m"})"));
        EmailCodeForm* form = c.open();
        const QList<FormField*> fields = c.fields(form);
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i] != nullptr) {
                type(fields[i], texts[i]);
            }
        }
        submit(form);
        ASSERT_TRUE(requested("POST", c.path)) << c.path;
        const auto sent = server.requests("POST", c.path).front();
        // Compared as plain text and not as parsed JSON, so a change in key order or spacing fails
        // as well.
        EXPECT_EQ(sent.body, c.body) << c.path;
        EXPECT_EQ(sent.header("content-type"), "application/json") << c.path;
        navigator()->pop();
    }
}

TEST_F(Forms, RepliesToastWithTheirTitlesTextsAndTimes) {
    struct Case {
        std::function<EmailCodeForm*()> open;
        const char* path;
        QString accepted;
        QString refusedTitle;
    };
    // The times belong to the success toasts: 4000 ms for registration and change of e-mail, 3000
    // ms for the password. Refusals use errorToast's default of 3000 ms.
    const std::vector<Case> cases = {
        {[&] { return push<Register>(); }, "/user/register/pro",
         successToast("注册成功", "恭喜注册成功！可进行登录", 4000), "注册失败"},
        {[&] { return push<UpdatePwd>(); }, "/user/update-pwd",
         successToast("修改成功", "密码修改成功，可进行登录", 3000), "修改失败"},
        {[&] { return push<UpdateEmail>(); }, "/user/update-email",
         successToast("修改成功", "邮箱修改成功，可进行登录", 4000), "修改失败"},
    };
    for (const Case& c : cases) {
        EmailCodeForm* form = c.open();
        // The same letter everywhere passes each check, the comparison of the two passwords
        // included, without naming the fields of each form.
        for (FormField* field : form->findChildren<FormField*>()) {
            type(field, "v");
        }
        server.on("POST", c.path, HttpReply::json(R"({"success":true})"));
        submit(form);
        ASSERT_TRUE(toasted()) << c.path;
        EXPECT_EQ(toasts(), QStringList({c.accepted}));
        // The form stays with its values.
        EXPECT_EQ(top(), form);
        // The values have to stay, because the presses below send them again without any typing.
        EXPECT_EQ(form->findChildren<FormField*>().front()->text(), "v");

        server.on("POST", c.path, HttpReply::json(R"({"success":false,"message":"验证码错误"})"));
        submit(form);
        ASSERT_TRUE(toasted());
        EXPECT_EQ(toasts(), QStringList({errorToast(c.refusedTitle, "验证码错误")}));

        // No reply shows nothing.
        server.on("POST", c.path, HttpReply::json("{}", 502));
        // Earlier presses on this route are in the log already, so the wait is for one more than
        // there are now. Without it the check for no toast could pass before the request was even
        // sent.
        const std::size_t before = server.requests("POST", c.path).size();
        submit(form);
        ASSERT_TRUE(requested("POST", c.path, before + 1));
        settle();
        EXPECT_TRUE(feedback->recorded("toast").isEmpty()) << c.path;

        // A reply that comes after the form closed still toasts.
        server.on("POST", c.path, [](const testing_support::HttpRequestRecord&) {
            auto reply = HttpReply::json(R"({"success":true})");
            // The delay leaves time to close the form while the request is under way.
            reply.delay = std::chrono::milliseconds(300);
            return reply;
        });
        submit(form);
        // Unlike the code button, which drops a late reply, a submitted form still reports its
        // result after it has been closed.
        navigator()->pop();
        ASSERT_TRUE(toasted());
        EXPECT_EQ(toasts(), QStringList({c.accepted}));
    }
}

}  // namespace
