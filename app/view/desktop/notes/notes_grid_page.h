#pragma once
// The notes page's grid: a bar (the search field, the group bar, buttons for a new group and
// for the group management) above the grid of cards, the add card first and then the note
// store's list in its order, four to a row, each twice as wide as high.

#include "view/desktop/notes/notes_logic.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLineEdit;
class QScrollArea;
class NotesCard;

class NotesGridPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    static constexpr int kGap = 8;

    NotesGridPage(std::shared_ptr<NotesLogic> logic, QWidget* parent = nullptr);

    const QString& hoverKey() const { return _hoverKey; }
    QLineEdit* searchField() const { return _search; }
    QComboBox* groupBar() const { return _groupBar; }
    // The cards from the first cell on.
    QList<NotesCard*> cards() const { return _cards; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildGroupBar();
    void rebuildGrid();
    void layoutGrid();
    void setHoverKey(const QString& key);
    void showNewNoteSheet();
    void _showNoteOptions(std::shared_ptr<NoteModel> note);
    void _changeNoteGroupDialog(std::shared_ptr<NoteModel> note);
    void _editGroupsDialog();
    void confirmDelete(std::shared_ptr<NoteModel> note);

    std::shared_ptr<NotesLogic> _logic;
    QString _hoverKey;
    QLineEdit* _search;
    QComboBox* _groupBar;
    QScrollArea* _scroll;
    QWidget* _grid;
    QList<NotesCard*> _cards;
};
