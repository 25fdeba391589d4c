#include "view/desktop/notes/notes_page.h"

NotesPage::NotesPage(QWidget* parent) : StubPage(QStringLiteral("笔记"), true, parent) {}
