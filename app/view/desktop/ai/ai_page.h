#pragma once

#include "view/desktop/common/stub_page.h"

// The AI chat page, the content of the side menu's AI panel.
class AiPage : public StubPage {
    Q_OBJECT
public:
    explicit AiPage(QWidget* parent = nullptr);
};
