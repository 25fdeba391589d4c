#include "view/desktop/ai/ai_page.h"

AiPage::AiPage(QWidget* parent) : StubPage(QStringLiteral("AI助手"), false, parent) {}
