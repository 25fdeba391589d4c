#pragma once

#include "view/desktop/common/stub_page.h"

// The hosts page: the initial page and the page of every route the table does not list.
class HostsPage : public StubPage {
    Q_OBJECT
public:
    explicit HostsPage(QWidget* parent = nullptr);
};
