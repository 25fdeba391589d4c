#pragma once

#include "view/desktop/common/stub_page.h"

// The settings page (route "/setting").
class ConfigsPage : public StubPage {
    Q_OBJECT
public:
    explicit ConfigsPage(QWidget* parent = nullptr);
};
