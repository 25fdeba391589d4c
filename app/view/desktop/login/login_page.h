#pragma once
// The login page (route "/login"): the user name or e-mail address, the password, the
// agreement box, and the ways to the registration form and, through the more sheet, to the
// password reset and the change of e-mail, each pushed over this page. A login that the
// service accepts stores the account, drops any other stored one, and shows the hosts page.
// What is typed lives only in the page: it survives a visit to a pushed form and goes
// with a route change; the password is sent once and written nowhere.

#include "view/desktop/login/account_page.h"

#include <QCoroTask>

#include <memory>

class QCheckBox;
class QPushButton;
class IndexLogic;
class LoginLogic;
class MenuLogic;
class UserServiceLogic;

class LoginPage : public AccountPage {
    Q_OBJECT
public:
    explicit LoginPage(QWidget* parent = nullptr);

    FormField* accountField() const { return _account; }
    FormField* passwordField() const { return _password; }
    QPushButton* loginButton() const { return _loginButton; }
    QCheckBox* agreementBox() const { return _agreement; }
    QPushButton* registerButton() const { return _registerButton; }
    QPushButton* moreButton() const { return _moreButton; }

private:
    QCoro::Task<> _login();
    // Pushes one of the e-mail-code forms over this page.
    void _open(QWidget* form);
    // The sheet that leads to the password reset and the change of e-mail.
    void _showMoreSheet();

    std::shared_ptr<LoginLogic> _loginLogic;
    std::shared_ptr<UserServiceLogic> _userService;
    std::shared_ptr<IndexLogic> _indexLogic;
    std::shared_ptr<MenuLogic> _menuLogic;
    FormField* _account;
    FormField* _password;
    QPushButton* _loginButton;
    QCheckBox* _agreement;
    QPushButton* _registerButton;
    QPushButton* _moreButton;
};
