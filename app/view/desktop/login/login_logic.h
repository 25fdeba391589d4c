#pragma once
// The login page's controller, one shared instance registered by the first login page. It
// holds no values: the page keeps what is typed, so that it goes with the page.

#include <memory>

class LoginState {};

class LoginLogic {
public:
    const std::shared_ptr<LoginState> state = std::make_shared<LoginState>();
};
