#pragma once
// What the three e-mail-code forms (registration, change of e-mail, password reset) share
// beyond the account column: fields 16 pixels apart, the code rows, the submit button in
// the extended floating-button style, the row whose "登录" pops the form off the navigator,
// and the handling of a submission's reply.

#include "core/http/api/user_api.h"
#include "view/desktop/login/account_page.h"

#include <QCoroTask>

class EmailCodeButton;

class EmailCodeForm : public AccountPage {
    Q_OBJECT
public:
    // The toasts of a submission's reply: accepted (success kind), or refused (error kind,
    // three seconds, the reply's "message").
    struct SubmitToasts {
        QString acceptedTitle;
        QString acceptedText;
        int acceptedMilliseconds;
        QString refusedTitle;
    };
    QPushButton* submitButton() const { return _submit; }

protected:
    explicit EmailCodeForm(QWidget* parent = nullptr);

    struct CodeRow {
        FormField* field;
        EmailCodeButton* button;
    };

    FormField* addFormField(const QString& hint, FormField::Echo echo = FormField::Echo::Shown);
    // The code field taking the width that is left and, 10 pixels to its right, the button
    // that asks for a code to the text of `address`.
    CodeRow addCodeRow(const QString& hint, const FormField* address);
    // The new password twice, "密码" and "确认密码", characters hidden, with their checks:
    // each must hold text and the two must be equal.
    struct PasswordPair {
        FormField* password;
        FormField* repeat;
    };
    PasswordPair addPasswordPair();
    // The submit button, then the row with "登录".
    QPushButton* addSubmitAndBack(const QString& text);

    // Awaits the request and shows its toast, also when the form has closed meanwhile
    // (toasts do not belong to it). No reply at all shows nothing and fails, so that the
    // error log keeps it.
    static QCoro::Task<> submit(UserApi::Reply request, SubmitToasts toasts);

private:
    QPushButton* _submit = nullptr;
};
