#pragma once

#include "view/desktop/common/stub_page.h"

// The notes page (route "/note").
class NotesPage : public StubPage {
    Q_OBJECT
public:
    explicit NotesPage(QWidget* parent = nullptr);
};
