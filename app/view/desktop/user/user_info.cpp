#include "view/desktop/user/user_info.h"

#include "core/common/instance_registry.h"
#include "core/index/index_logic.h"
#include "core/menu/menu_logic.h"

#include <QPushButton>
#include <QVBoxLayout>

UserInfo::UserInfo(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    auto* login = new QPushButton(QStringLiteral("登录"), this);
    login->setObjectName(QStringLiteral("userInfoLogin"));
    connect(login, &QPushButton::clicked, this, &UserInfo::goToLogin);
    column->addWidget(login);
}

void UserInfo::goToLogin() {
    InstanceRegistry::findOrPut<MenuLogic>()->selectMenu(QStringLiteral("login"));
    InstanceRegistry::findOrPut<IndexLogic>()->navigate(QStringLiteral("/login"));
    close();
}
