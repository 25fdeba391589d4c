#include "view/desktop/hosts/hosts_page.h"

HostsPage::HostsPage(QWidget* parent) : StubPage(QStringLiteral("主机列表"), true, parent) {}
