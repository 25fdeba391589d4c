#pragma once

#include "view/desktop/common/stub_page.h"

// The command market page (route "/command_market").
class CommandMarketPage : public StubPage {
    Q_OBJECT
public:
    explicit CommandMarketPage(QWidget* parent = nullptr);
};
