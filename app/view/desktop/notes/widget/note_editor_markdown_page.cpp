/*
 * Edits a note's Markdown source beside a live preview. The page starts from the draft if the
 * controller has one, else from the note's content, and registers a callback to its body, through
 * which the controller can read the source while the page lives.
 */
#include "view/desktop/notes/widget/note_editor_markdown_page.h"

#include "core/common/instance_registry.h"
#include "view/common/editors/code_editor.h"
#include "view/common/markdown/markdown_view.h"
#include "view/desktop/notes/notes_logic.h"
#include "view/desktop/notes/widget/note_title_bar.h"

#include <Qsci/qsciscintilla.h>

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The pairs go first: taken after the lone "\r", each "\r\n" would have become two line breaks.
// "a\r\nb\rc" gives "a\nb\nc".
QString withLineFeeds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

NoteEditorMarkdownPage::NoteEditorMarkdownPage(QWidget* parent)
    : QWidget(parent),
      _logic(InstanceRegistry::findOrPut<NotesLogic>()),
      _note(_logic->state->currentNote.get()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _bar = new NoteTitleBar(
        _note, [this] { _logic->leaveEditor(body()); }, this);
    layout->addWidget(_bar);

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    CodeEditorOptions options;
    options.language = QStringLiteral("markdown");
    options.fontPixelSize = 16;
    options.wrap = true;
    _source = createCodeEditor(options, this);
    _source->setObjectName(QStringLiteral("markdownSource"));
    _preview = new MarkdownView({}, this);
    _preview->setObjectName(QStringLiteral("markdownPreview"));
    row->addWidget(_source, 1);
    row->addWidget(_preview, 1);
    layout->addLayout(row, 1);

    const std::optional<NoteBody> draft = _logic->draftOf(_note);
    _source->setText(withLineFeeds(draft ? draft->content : _note->content));
    // Filling the editor is itself a step to undo; without this, undo could empty the note.
    _source->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    _source->setCursorPosition(0, 0);
    // textChanged is connected below, after the fill, so the first preview is drawn here.
    _preview->showMarkdown(_source->text());
    connect(_source, &QsciScintilla::textChanged, this,
            [this] { _preview->showMarkdown(_source->text()); });
    _logic->attachEditor(this, _note, [this] { return std::optional<NoteBody>(body()); });
    QTimer::singleShot(0, _source, [source = _source] { source->setFocus(); });
}

NoteEditorMarkdownPage::~NoteEditorMarkdownPage() {
    // Runs before QWidget deletes the children, so the body callback can still read the source.
    _logic->detachEditor(this);
}

NoteBody NoteEditorMarkdownPage::body() const {
    const QString text = _source->text();
    return {text, text};
}
