#include "view/desktop/login/login_page.h"

LoginPage::LoginPage(QWidget* parent) : StubPage(QStringLiteral("登录"), true, parent) {}
