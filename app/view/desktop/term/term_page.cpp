#include "view/desktop/term/term_page.h"

TermPage::TermPage(QWidget* parent) : StubPage(QStringLiteral("终端"), true, parent) {}
