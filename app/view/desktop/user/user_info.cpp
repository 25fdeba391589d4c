/*
 * Shows the stored account in a fixed-size panel and logs it out. The constructor fills the labels
 * from the user service's state and then starts a refresh of that state, which the labels do not
 * follow. The logout button starts a coroutine that deletes the stored account, closes the panel
 * and sends the menu and the page area to the login page.
 */
#include "view/desktop/user/user_info.h"

#include "common/async_task.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/util/color_util.h"
#include "core/index/index_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "core/menu/menu_logic.h"
#include "view/common/plain_label.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kUserInfoMargin = 20;
constexpr qreal kUserInfoRadius = 12;
constexpr int kUserInfoTitlePixelSize = 22;
constexpr int kUserInfoLinePixelSize = 16;

// A line with its title above the value, as a list tile shows them.
QLabel* addUserInfoLine(QVBoxLayout* column, const QString& title, const QString& value,
                        QWidget* parent) {
    auto* titleLabel = new QLabel(title, parent);
    QFont font = titleLabel->font();
    font.setPixelSize(kUserInfoLinePixelSize);
    titleLabel->setFont(font);
    auto* valueLabel = plainLabel(value, parent);
    valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The colour is read once, when the line is built, whereas paintEvent reads the theme at each
    // paint.
    valueLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg(currentAppTheme().textField.hintColor.name()));
    column->addSpacing(8);
    column->addWidget(titleLabel);
    column->addWidget(valueLabel);
    column->addSpacing(8);
    return valueLabel;
}

}  // namespace

// The index logic is only looked up, so _indexLogic may be null and _logOut tests it before
// navigating.
UserInfo::UserInfo(QWidget* parent)
    : QWidget(parent),
      _userService(InstanceRegistry::findOrPut<UserServiceLogic>()),
      _menuLogic(InstanceRegistry::findOrPut<MenuLogic>()),
      _indexLogic(InstanceRegistry::find<IndexLogic>()) {
    setObjectName(QStringLiteral("userInfo"));
    setFixedSize(kWidth, kHeight);
    // With no stored account this is null, and both values show as empty text.
    const std::shared_ptr<UserModel> user = _userService->state().user.get();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kUserInfoMargin, kUserInfoMargin, kUserInfoMargin, kUserInfoMargin);
    // With no spacing of its own, the column has only the gaps added by hand: 8 + 8 = 16 pixels
    // between the name and the e-mail line.
    column->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("用户信息"), this);
    QFont font = title->font();
    font.setPixelSize(kUserInfoTitlePixelSize);
    title->setFont(font);
    column->addWidget(title);
    column->addSpacing(10);
    _name = addUserInfoLine(column, QStringLiteral("用户名"),
                            user ? user->name.value_or(QString()) : QString(), this);
    _email = addUserInfoLine(column, QStringLiteral("邮箱"),
                             user ? user->email.value_or(QString()) : QString(), this);
    column->addSpacing(50);
    _logout = new QPushButton(QStringLiteral("退出登录"), this);
    _logout->setObjectName(QStringLiteral("logoutButton"));
    _logout->setCursor(Qt::PointingHandCursor);
    column->addWidget(_logout, 0, Qt::AlignLeft);
    column->addStretch();
    connect(_logout, &QPushButton::clicked, this, [this] { runDetached(_logOut()); });
    runDetached(_userService->fetchUser());
}

QString UserInfo::shownName() const {
    return _name->text();
}

QString UserInfo::shownEmail() const {
    return _email->text();
}

// The panel can be destroyed while the deletion is awaited, so everything needed afterwards is
// copied into locals first and no member is read after the co_await.
QCoro::Task<> UserInfo::_logOut() {
    const std::shared_ptr<UserServiceLogic> userService = _userService;
    const std::shared_ptr<MenuLogic> menuLogic = _menuLogic;
    const std::shared_ptr<IndexLogic> indexLogic = _indexLogic;
    const QPointer<UserInfo> self(this);
    if (const std::shared_ptr<UserModel> user = userService->state().user.get()) {
        co_await userService->deleteUser(user);
    }
    // The guarded pointer is null once the panel is gone; the switch to the login page below
    // happens either way.
    if (self) {
        self->close();
    }
    menuLogic->selectMenu(QStringLiteral("login"));
    if (indexLogic) {
        indexLogic->navigate(QStringLiteral("/login"));
    }
}

void UserInfo::paintEvent(QPaintEvent*) {
    const AppTheme theme = currentAppTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The background is set off from the window's: factor 1.2 in the dark theme, 0.95 in the
    // others.
    painter.setBrush(adjustColorBrightness(theme.scaffoldBackground,
                                           theme.brightness == Brightness::Dark ? 1.2 : 0.95));
    painter.drawRoundedRect(QRectF(rect()), kUserInfoRadius, kUserInfoRadius);
}
