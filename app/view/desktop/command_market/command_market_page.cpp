#include "view/desktop/command_market/command_market_page.h"

CommandMarketPage::CommandMarketPage(QWidget* parent)
    : StubPage(QStringLiteral("命令市场"), true, parent) {}
