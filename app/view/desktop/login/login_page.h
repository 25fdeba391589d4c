#pragma once

#include "view/desktop/common/stub_page.h"

// The login page (route "/login").
class LoginPage : public StubPage {
    Q_OBJECT
public:
    explicit LoginPage(QWidget* parent = nullptr);
};
