#pragma once

#include "view/desktop/common/stub_page.h"

// The terminal page (route "/term", page-storage key "term_page").
class TermPage : public StubPage {
    Q_OBJECT
public:
    explicit TermPage(QWidget* parent = nullptr);
};
