#include "view/desktop/configs/configs_page.h"

ConfigsPage::ConfigsPage(QWidget* parent) : StubPage(QStringLiteral("设置"), true, parent) {}
