#pragma once
// The controller of the notes page and of both note editors, one for the process (the
// registry keeps the first): it decides between the grid and an editor, makes new notes,
// hands finished edits to the note store and starts its search and group filter.
//
// The search and the group filter replace each other's result in the note store's list.
// So that the grid always agrees with the search field and the group bar, each keeps its
// argument in the state and clears the other's: a save, a delete and a new grid page then
// apply again whichever was chosen last.
//
// An editor's body lives in the editor until its back arrow stores it. So that leaving the
// page loses nothing, an editor that goes away while still editing leaves its body here as
// a draft, which the next editor of the same note shows; and the window's close path stores
// the open note as the back arrow would.

#include "core/logic/note_groups/note_groups_service_logic.h"
#include "core/logic/notes/notes_service_logic.h"
#include "view/desktop/notes/notes_state.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// What an editor writes into its note when it is left.
struct NoteBody {
    QString content;
    QString plainText;
};

class NotesLogic {
public:
    NotesLogic();

    void onInit() {}

    void openEditor(std::shared_ptr<NoteModel> note);
    std::shared_ptr<NoteModel> createNewNote(int64_t type);
    void closeEditor();
    QCoro::Task<> updateNote(std::shared_ptr<NoteModel> note);
    QCoro::Task<> deleteNote(QString id);
    void searchNotes(const QString& keyword);
    void filterNotesByGroup(const QString& groupId);
    // The search or the group filter, whichever was chosen last.
    void applyFilter();
    void addGroupDialog(QWidget* context);

    // The back arrow of an editor: the body, a new updatedAt and a store not waited for,
    // then the grid again.
    void leaveEditor(const NoteBody& body);

    // An editor's body as it stands now, or nothing when its note cannot be stored (a
    // content the editor could not read).
    using BodySource = std::function<std::optional<NoteBody>()>;
    // An editor tells what it shows while it shows it; when it goes away while its note is
    // still being edited, its body stays behind as that note's draft.
    void attachEditor(const void* editor, std::shared_ptr<NoteModel> note, BodySource body);
    void detachEditor(const void* editor);
    // The body of the note as an editor still shows it, or as one left it behind; nothing
    // when no editor has shown it since it was opened (the note's own content holds).
    std::optional<NoteBody> draftOf(const std::shared_ptr<NoteModel>& note) const;
    // The window's close path: stores the note being edited as its back arrow would, and
    // completes when it is stored.
    QCoro::Task<> storeOpenNote();

    const std::shared_ptr<notes_page::NotesState> state =
        std::make_shared<notes_page::NotesState>();
    const std::shared_ptr<NotesServiceLogic> notesServiceLogic;
    const std::shared_ptr<NoteGroupsServiceLogic> noteGroupsServiceLogic;

private:
    // The body writes of the back arrow and of the close path.
    static void writeBody(NoteModel& note, const NoteBody& body);

    struct OpenEditor {
        const void* editor;
        std::shared_ptr<NoteModel> note;
        BodySource body;
    };
    std::optional<OpenEditor> _open;
    std::shared_ptr<NoteModel> _draftNote;
    std::optional<NoteBody> _draft;
};
