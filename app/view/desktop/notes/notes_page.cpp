/*
 * Swaps one child widget between the notes grid and the two editors as the shared state changes.
 * The constructor puts the controller and both stores into the registry, listens to isEditing and
 * currentNote, and builds the first content; from then on a change of either runs build() again,
 * which reads both values afresh.
 */
#include "view/desktop/notes/notes_page.h"

#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "view/desktop/notes/notes_grid_page.h"
#include "view/desktop/notes/notes_logic.h"
#include "view/desktop/notes/widget/note_editor_markdown_page.h"
#include "view/desktop/notes/widget/note_editor_page.h"

#include <QPainter>
#include <QVBoxLayout>

NotesPage::NotesPage(QWidget* parent)
    : QWidget(parent),
      _logic(InstanceRegistry::put(std::make_shared<NotesLogic>())),
      // A new note store reloads every note, even when the registry keeps the old one.
      _notesServiceLogic(InstanceRegistry::put(std::make_shared<NotesServiceLogic>())),
      _noteGroupsServiceLogic(InstanceRegistry::put(std::make_shared<NoteGroupsServiceLogic>())) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto state = _logic->state;
    connect(&state->isEditing, &ObservableSignal::changed, this, &NotesPage::build);
    connect(&state->currentNote, &ObservableSignal::changed, this, &NotesPage::build);
    if (!state->isEditing.get()) {
        _logic->applyFilter();
    }
    build();
}

void NotesPage::build() {
    const auto note = _logic->state->currentNote.get();
    QWidget* next = nullptr;
    if (_logic->state->isEditing.get() && note && note->type == 0) {
        next = new NoteEditorPage(_logic, this);
    } else if (_logic->state->isEditing.get() && note && note->type == 1) {
        next = new NoteEditorMarkdownPage(this);
    } else if (qobject_cast<NotesGridPage*>(_content) == nullptr) {
        next = new NotesGridPage(_logic, this);
    }
    // Null here means that the grid is already shown and stays, with its widget untouched.
    if (next == nullptr) {
        return;
    }
    // The successor exists before the old content goes, so when one editor follows another, the
    // new one attaches first and the old one detaches after it.
    delete _content;
    _content = next;
    layout()->addWidget(_content);
    _content->show();
}

void NotesPage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), currentAppTheme().scaffoldBackground);
}
