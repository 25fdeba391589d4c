/*
 * Edits a rich-text note through a QTextDocument loaded from its delta. The rest depends on
 * whether loadDelta could take the content: if so, the back arrow and the controller get a body
 * written anew from the document; if not, the page only shows the raw content and gives no body.
 */
#include "view/desktop/notes/widget/note_editor_page.h"

#include "core/common/theme/custom_app_theme.h"
#include "view/desktop/notes/notes_logic.h"
#include "view/desktop/notes/widget/delta_document.h"
#include "view/desktop/notes/widget/note_editor_toolbar.h"
#include "view/desktop/notes/widget/note_find_bar.h"
#include "view/desktop/notes/widget/note_link_dialog.h"
#include "view/desktop/notes/widget/note_title_bar.h"
#include "view/desktop/notes/widget/rich_text_edit.h"

#include <QLabel>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

NoteEditorPage::NoteEditorPage(std::shared_ptr<NotesLogic> logic, QWidget* parent)
    : QWidget(parent), _logic(std::move(logic)), _note(_logic->state->currentNote.get()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _bar = new NoteTitleBar(
        _note,
        [this] {
            // Without a body the page is left through closeEditor, which is handed nothing to
            // store, so no text of this page reaches the note.
            if (const auto stored = body()) {
                _logic->leaveEditor(*stored);
            } else {
                _logic->closeEditor();
            }
        },
        this);
    layout->addWidget(_bar);

    _editor = new RichTextEdit(this);
    _editor->setObjectName(QStringLiteral("noteEditor"));
    _editor->setFrameShape(QFrame::NoFrame);
    _editor->setStyleSheet(QStringLiteral("QTextEdit { border: none; padding: 0px; }"));
    const std::optional<NoteBody> draft = _logic->draftOf(_note);
    // A draft holds what an editor left unstored, so it goes before the note's content.
    _readable = loadDelta(_editor->document(), draft ? draft->content : _note->content);
    _editor->moveCursor(QTextCursor::Start);
    _findBar = new NoteFindBar(_editor, this);
    _toolbar = new NoteEditorToolbar(
        _editor, [this] { showNoteLinkDialog(_editor); }, [this] { _findBar->open(); }, this);
    layout->addWidget(_toolbar);
    if (!_readable) {
        auto* notice = new QLabel(QStringLiteral("笔记内容无法读取"), this);
        notice->setObjectName(QStringLiteral("noteUnreadable"));
        notice->setAlignment(Qt::AlignCenter);
        notice->setStyleSheet(
            QStringLiteral("color: %1; padding: 8px;").arg(currentAppTheme().scheme.error.name()));
        layout->addWidget(notice);
        _toolbar->setEnabled(false);
        _editor->setReadOnly(true);
        // loadDelta has left the document empty; the raw content is put in for reading only.
        _editor->setPlainText(_note->content);
    }
    layout->addWidget(_findBar);
    layout->addWidget(_editor, 1);
    _logic->attachEditor(this, _note, [this] { return body(); });
    // Once the page is in place: the notes page shows it after building it.
    QTimer::singleShot(0, _editor, [editor = _editor] { editor->setFocus(); });
}

NoteEditorPage::~NoteEditorPage() {
    // Here the children still exist, so body() can read the document; QWidget deletes them after
    // this.
    _logic->detachEditor(this);
}

std::optional<NoteBody> NoteEditorPage::body() const {
    // The editor holds the raw content then, and writing that as a delta would wrap the old
    // content as plain text.
    if (!_readable) {
        return std::nullopt;
    }
    const DeltaText delta = writeDelta(_editor->document());
    return NoteBody{delta.json, delta.plainText};
}
