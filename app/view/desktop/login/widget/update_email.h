#pragma once
// The change-of-e-mail form, pushed over the login page: the address bound now and the new
// one, each proved by its own code, so the form has two code buttons that count down
// independently. It changes nothing locally, not even the stored user's address.

#include "view/desktop/login/widget/email_code_form.h"

class UpdateEmail : public EmailCodeForm {
    Q_OBJECT
public:
    // A fresh form with its fields empty, for a navigator to push: it needs nothing of the
    // page that opens it.
    static UpdateEmail* createState();

    FormField* emailField() const { return _email; }
    FormField* codeField() const { return _code; }
    FormField* newEmailField() const { return _newEmail; }
    FormField* newCodeField() const { return _newCode; }
    EmailCodeButton* codeButton() const { return _codeButton; }
    EmailCodeButton* newCodeButton() const { return _newCodeButton; }

private:
    UpdateEmail();

    QCoro::Task<> _updateEmail();

    FormField* _email;
    FormField* _code;
    EmailCodeButton* _codeButton;
    FormField* _newEmail;
    FormField* _newCode;
    EmailCodeButton* _newCodeButton;
};
