/*
 * Builds the login page and carries out the login. The constructor fills the column from top to
 * bottom, registers the text checks with the form and connects the buttons. A press on the login
 * button runs _login, which checks the fields, then the agreement, and hands copies of the typed
 * values and the shared services to the free coroutine signIn; from there on nothing reads the
 * page. The other two buttons lead to a parentless form passed to _open, which gives it to the
 * navigator or deletes it.
 */
#include "view/desktop/login/login_page.h"

#include "common/async_task.h"
#include "common/ui_feedback.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/http/api/reply_envelope.h"
#include "core/http/api/user_api.h"
#include "core/index/index_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "core/menu/menu_logic.h"
#include "view/common/icons/app_icons.h"
#include "view/common/overlays/bottom_sheet.h"
#include "view/common/theme/named_colors.h"
#include "view/desktop/login/login_logic.h"
#include "view/desktop/login/widget/register.h"
#include "view/desktop/login/widget/update_email.h"
#include "view/desktop/login/widget/update_pwd.h"
#include "view/desktop/seams/page_navigation.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// Used for a failed request; the agreement toast passes no time of its own.
constexpr int kLoginRefusedMilliseconds = 3000;
constexpr int kAgreementPixelSize = 14;
const QString kLoginFailedTitle = QStringLiteral("登陆失败");

QPushButton* loginTextButton(const QString& text, AppIcon icon, QWidget* parent) {
    auto* button =
        new QPushButton(coloredIcon(icon, currentAppTheme().textButton, 18), text, parent);
    button->setProperty("textButton", true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The fields as typed, blanks kept.
FormFields loginForm(const QString& account, const QString& password) {
    return {{QStringLiteral("name"), account}, {QStringLiteral("pwd"), password}};
}

// Runs apart from the page: a successful login replaces it by the hosts page, and a route
// change may have dropped it before the reply came.
QCoro::Task<> signIn(FormFields map, std::shared_ptr<UserServiceLogic> userService,
                     std::shared_ptr<MenuLogic> menuLogic, std::shared_ptr<IndexLogic> indexLogic) {
    // The parameters are held by value in the coroutine's frame, so the fields and services
    // outlive the page while the reply is awaited.
    const std::optional<OrderedJson> reply = co_await UserApi::login(std::move(map));
    if (!isSuccessReply(reply)) {
        // Both failures end here, with nothing stored and no navigation: a refusal shows the
        // message from the reply, a missing reply the fixed network text.
        showToastFlat(kLoginFailedTitle,
                      reply ? replyMessage(reply) : QStringLiteral("网络异常，请稍后重试"),
                      ToastKind::Error, kLoginRefusedMilliseconds);
        co_return;
    }
    const std::shared_ptr<UserModel> user = UserModel::fromJson(reqObject(*reply, "data"));
    // The account is added first, and the deletion, which is given its id to keep, starts only
    // once addUser has finished.
    co_await userService->addUser(user);
    co_await userService->deleteOtherUsers(user->id.value_or(QString()));
    // Menu selection and route are set separately, so both must name the hosts page.
    menuLogic->selectMenu(QStringLiteral("hosts"));
    indexLogic->navigate(QStringLiteral("/hosts"));
}

}  // namespace

LoginPage::LoginPage(QWidget* parent)
    : AccountPage(parent),
      _loginLogic(InstanceRegistry::findOrPut<LoginLogic>()),
      _userService(InstanceRegistry::findOrPut<UserServiceLogic>()),
      _indexLogic(InstanceRegistry::findOrPut<IndexLogic>()),
      _menuLogic(InstanceRegistry::findOrPut<MenuLogic>()) {
    addGap(30);
    _account = addField(QStringLiteral("用户名/邮箱"));
    _account->setObjectName(QStringLiteral("accountField"));
    addGap(20);
    _password = addField(QStringLiteral("密码"), FormField::Echo::Hidden);
    _password->setObjectName(QStringLiteral("passwordField"));
    addGap(20);
    _loginButton = addWideButton(QStringLiteral("登录"), QStringLiteral("登录"));
    _loginButton->setObjectName(QStringLiteral("loginButton"));

    auto* agreementLine = new QHBoxLayout;
    auto* agreementText = new QLabel(QStringLiteral("我已阅读并接受用户协议"), column());
    agreementText->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                     .arg(NamedColors::blue.name())
                                     .arg(kAgreementPixelSize));
    agreementLine->addWidget(agreementText);
    agreementLine->addStretch();
    _agreement = new QCheckBox(column());
    _agreement->setObjectName(QStringLiteral("agreementBox"));
    _agreement->setCursor(Qt::PointingHandCursor);
    // The style's own box is drawn in the page colour: an outline shows it on the page.
    const AppTheme theme = currentAppTheme();
    // %2 stands twice and is filled by the same argument, so a checked box has its border in the
    // colour of its fill.
    _agreement->setStyleSheet(
        QStringLiteral("QCheckBox::indicator { width: 16px; height: 16px; border: 2px solid %1; "
                       "border-radius: 3px; }"
                       "QCheckBox::indicator:checked { background: %2; border-color: %2; }")
            .arg(theme.textField.hintColor.name(), theme.primaryColor.name()));
    agreementLine->addWidget(_agreement);
    addGap(8);
    addLayout(agreementLine);

    auto* links = new QHBoxLayout;
    _registerButton = loginTextButton(QStringLiteral("注册"), AppIcon::Add, column());
    _registerButton->setObjectName(QStringLiteral("registerButton"));
    links->addWidget(_registerButton);
    links->addStretch();
    _moreButton = loginTextButton(QStringLiteral("更多"), AppIcon::MoreHoriz, column());
    _moreButton->setObjectName(QStringLiteral("moreButton"));
    links->addWidget(_moreButton);
    addGap(20);
    addLayout(links);

    // The agreement box is not registered here, so validate() does not cover it and _login checks
    // it separately.
    _form.add(_account, {requireText(_account, QStringLiteral("请输入用户名/邮箱"))});
    _form.add(_password, {requireText(_password, QStringLiteral("请输入密码"))});
    connect(_loginButton, &QPushButton::clicked, this, [this] { runDetached(_login()); });
    connect(_registerButton, &QPushButton::clicked, this,
            [this] { _open(Register::createState()); });
    connect(_moreButton, &QPushButton::clicked, this, &LoginPage::_showMoreSheet);
}

void LoginPage::_showMoreSheet() {
    // The sheet's entries hold a guarded pointer instead of this, as the page may be gone by the
    // time one is chosen.
    const QPointer<LoginPage> self(this);
    // Wraps a form factory as the action of a sheet entry. The form is created only when the entry
    // is chosen and the page still exists, so an unused entry leaves no parentless widget behind.
    const auto open = [self](auto makeForm) {
        return [self, makeForm] {
            if (self) {
                self->_open(makeForm());
            }
        };
    };
    showBottomSheet(
        {{AppIcon::Key, QStringLiteral("重置密码"), open([] { return UpdatePwd::createState(); })},
         {AppIcon::Mail, QStringLiteral("更换绑定邮箱"),
          open([] { return UpdateEmail::createState(); })}},
        {.dragHandle = true, .forwardArrows = true, .sideMargin = 32, .listHeight = 120});
}

void LoginPage::_open(QWidget* form) {
    if (PageNavigation* navigator = PageNavigation::of(this)) {
        navigator->push(form);
    } else {
        // The form has no parent and nothing else holds it, so without a navigator it would leak.
        delete form;
    }
}

QCoro::Task<> LoginPage::_login() {
    // The fields come before the agreement, so a missing agreement is reported only once both
    // fields have passed.
    if (!_form.validate()) {
        co_return;
    }
    if (!_agreement->isChecked()) {
        showToastFlat(kLoginFailedTitle, QStringLiteral("请先阅读并同意用户协议"),
                      ToastKind::Error);
        co_return;
    }
    // The texts are read before signIn first suspends, and nothing after it touches a member, so
    // the page may be destroyed meanwhile.
    co_await signIn(loginForm(_account->text(), _password->text()), _userService, _menuLogic,
                    _indexLogic);
}
