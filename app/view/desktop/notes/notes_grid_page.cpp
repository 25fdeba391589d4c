/*
 * Shows the notes as a grid of cards and passes the user's actions on to NotesLogic. Search text
 * and group choice go to the logic, which changes the filter state and asks for notes; the page
 * listens to the observables and rebuilds its bar or its cards from them. Cards are replaced on a
 * change of the note list, whereas a resize of the scroll viewport only moves them through
 * layoutGrid. The page holds the hover key that the cards read when painting.
 */
#include "view/desktop/notes/notes_grid_page.h"

#include "common/async_task.h"
#include "common/ui_feedback.h"
#include "core/common/theme/custom_app_theme.h"
#include "view/common/icons/app_icons.h"
#include "view/common/overlays/bottom_sheet.h"
#include "view/common/overlays/dialog_card.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/desktop/notes/edit_groups_dialog.h"
#include "view/desktop/notes/group_choices.h"
#include "view/desktop/notes/note_card.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kNotesBarIconSize = 24;
constexpr int kNotesPencilSize = 17;

QToolButton* barButton(AppIcon icon, int size, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(coloredIcon(icon, currentAppTheme().iconColor, size));
    button->setIconSize(QSize(size, size));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

NotesGridPage::NotesGridPage(std::shared_ptr<NotesLogic> logic, QWidget* parent)
    : QWidget(parent), _logic(std::move(logic)) {
    const AppTheme theme = currentAppTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 40, 16, 16);
    layout->setSpacing(12);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(0);
    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("notesSearch"));
    _search->setPlaceholderText(QStringLiteral("搜索框"));
    _search->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; }")
                               .arg(theme.textField.hintColor.name()));
    // The field shows the search in force, so that the grid below agrees with it.
    _search->setText(_logic->state->keyword.get());
    // Each keystroke starts a search; the new keyword comes back through the handler below, which
    // finds the text equal and stops.
    connect(_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { _logic->searchNotes(text); });
    bar->addWidget(_search, 1);
    bar->addSpacing(8);

    auto* groupBox = new QWidget(this);
    groupBox->setObjectName(QStringLiteral("notesGroupBox"));
    groupBox->setStyleSheet(
        QStringLiteral("#notesGroupBox { background: %1; border-radius: 10px; }")
            .arg(theme.scaffoldBackground.name()));
    auto* groupLayout = new QHBoxLayout(groupBox);
    groupLayout->setContentsMargins(8, 0, 0, 0);
    _groupBar = new QComboBox(groupBox);
    _groupBar->setObjectName(QStringLiteral("notesGroupBar"));
    _groupBar->setPlaceholderText(QStringLiteral("无分组"));
    _groupBar->setMinimumWidth(140);
    _groupBar->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    groupLayout->addWidget(_groupBar);
    // activated comes only from the user's choice, not from setCurrentIndex, so rebuildGroupBar
    // cannot set off a new filter.
    connect(_groupBar, &QComboBox::activated, this, [this](int index) {
        const QString value = _groupBar->itemData(index).toString();
        _logic->filterNotesByGroup(value.isEmpty() ? QStringLiteral("all") : value);
    });
    bar->addWidget(groupBox);

    QToolButton* addGroup = barButton(AppIcon::Add, kNotesBarIconSize, "notesAddGroup", this);
    connect(addGroup, &QToolButton::clicked, this, [this] { _logic->addGroupDialog(this); });
    bar->addWidget(addGroup);
    QToolButton* editGroups = barButton(AppIcon::Edit, kNotesPencilSize, "notesEditGroups", this);
    connect(editGroups, &QToolButton::clicked, this, [this] { _editGroupsDialog(); });
    bar->addWidget(editGroups);
    layout->addLayout(bar);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("notesGrid"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // layoutGrid sets the grid's size itself, as the cards lie in no layout that could give the
    // scroll area a size.
    _scroll->setWidgetResizable(false);
    _scroll->viewport()->setAutoFillBackground(false);
    _grid = new QWidget;
    _grid->setAutoFillBackground(false);
    _scroll->setWidget(_grid);
    _scroll->viewport()->installEventFilter(this);
    layout->addWidget(_scroll, 1);

    auto& notes = _logic->notesServiceLogic->state().notes;
    auto& groups = _logic->noteGroupsServiceLogic->state().noteGroups;
    connect(&notes, &ObservableSignal::changed, this, &NotesGridPage::rebuildGrid);
    connect(&groups, &ObservableSignal::changed, this, &NotesGridPage::rebuildGroupBar);
    // A search for a text clears the group, and the bar then goes back to its first entry.
    connect(&_logic->state->currentGroupId, &ObservableSignal::changed, this,
            &NotesGridPage::rebuildGroupBar);
    connect(&_logic->state->keyword, &ObservableSignal::changed, this, [this] {
        // They differ when the keyword was set elsewhere, as by a group choice, which empties it.
        // The blocker keeps setText from running searchNotes, which would start a second fetch,
        // for the empty keyword, beside the group's.
        if (_search->text() != _logic->state->keyword.get()) {
            const QSignalBlocker quiet(_search);
            _search->setText(_logic->state->keyword.get());
        }
    });
    // The signals tell only of later changes, so the present state is shown once here.
    rebuildGroupBar();
    rebuildGrid();
}

bool NotesGridPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _scroll->viewport() && event->type() == QEvent::Resize) {
        layoutGrid();
    }
    return false;
}

void NotesGridPage::rebuildGroupBar() {
    fillGroupChoices(_groupBar, QStringLiteral("全部分组"),
                     _logic->noteGroupsServiceLogic->state().noteGroups.get(),
                     _logic->state->currentGroupId.get());
}

void NotesGridPage::rebuildGrid() {
    // Pointers taken from cards() end here: a change of the note list makes all cards anew.
    qDeleteAll(_cards);
    _cards.clear();
    const auto hoverKey = [this] { return _hoverKey; };
    const auto hover = [this](const QString& key) { setHoverKey(key); };
    auto* add = new AddNoteCard(hoverKey, hover, _grid);
    add->onTap = [this] { showNewNoteSheet(); };
    _cards.append(add);
    for (const auto& note : _logic->notesServiceLogic->state().notes.get()) {
        auto* card = new NoteCard(note, hoverKey, hover, _grid);
        card->onTap = [this, note] { _logic->openEditor(note); };
        card->onMore = [this, note] { _showNoteOptions(note); };
        _cards.append(card);
    }
    layoutGrid();
    // A child added to a parent that is already visible stays hidden until show is called; the
    // cards have their places by then.
    for (NotesCard* card : _cards) {
        card->show();
    }
}

void NotesGridPage::layoutGrid() {
    const int width = _scroll->viewport()->width();
    // Three gaps lie between four cells: a viewport of 824 gives (824 - 24) / 4 = 200, so cells of
    // 200 x 100. At widths under 28 the quotient is below 1, and max holds the cell at 1.
    const int cellWidth = std::max(1, (width - (kColumns - 1) * kGap) / kColumns);
    const int cellHeight = cellWidth / 2;
    // Rounded up: 6 cards give (6 + 3) / 4 = 2 rows. With cells of 200 x 100 the card at index 5
    // lies in row 1, column 1, at (208, 108), and the grid is 2 * 100 + 8 = 208 high.
    const int rows = (static_cast<int>(_cards.size()) + kColumns - 1) / kColumns;
    for (int i = 0; i < _cards.size(); ++i) {
        const int row = i / kColumns;
        const int column = i % kColumns;
        _cards[i]->setGeometry(column * (cellWidth + kGap), row * (cellHeight + kGap), cellWidth,
                               cellHeight);
    }
    _grid->resize(width, std::max(0, rows * cellHeight + (rows - 1) * kGap));
}

void NotesGridPage::setHoverKey(const QString& key) {
    if (_hoverKey == key) {
        return;
    }
    _hoverKey = key;
    // Both the card left and the card entered change colour, and each finds its own through
    // hoverKey when painted.
    for (NotesCard* card : _cards) {
        card->update();
    }
}

void NotesGridPage::showNewNoteSheet() {
    // The sheet's actions hold the logic, not the page, and so do not depend on the page's life.
    const auto logic = _logic;
    // The number given to createNewNote is the note's type: 0 for 富文本, 1 for MarkDown.
    showBottomSheet({
        {AppIcon::Folder, QStringLiteral("富文本"),
         [logic] { logic->openEditor(logic->createNewNote(0)); }},
        {AppIcon::Lock, QStringLiteral("MarkDown"),
         [logic] { logic->openEditor(logic->createNewNote(1)); }},
    });
}

void NotesGridPage::_showNoteOptions(std::shared_ptr<NoteModel> note) {
    // Two of these actions need the page's own methods, so they go through a QPointer, which turns
    // null when the page is destroyed.
    QPointer<NotesGridPage> self(this);
    showBottomSheet({
        {AppIcon::Folder, QStringLiteral("更改分组"),
         [self, note] {
             if (self) {
                 self->_changeNoteGroupDialog(note);
             }
         }},
        {AppIcon::Lock, QStringLiteral("锁定"),
         [] {
             showToastFlat(QStringLiteral("提示"), QStringLiteral("该功能内部测试中"),
                           ToastKind::Warning);
         }},
        {AppIcon::Delete, QStringLiteral("删除"),
         [self, note] {
             if (self) {
                 self->confirmDelete(note);
             }
         }},
    });
}

void NotesGridPage::confirmDelete(std::shared_ptr<NoteModel> note) {
    DialogContent content;
    content.title = QStringLiteral("删除笔记");
    content.body = new QLabel(QStringLiteral("是否确定删除该笔记?"));
    content.buttons = {QStringLiteral("取消"), QStringLiteral("确定")};
    // Button numbers are positions in `buttons`: 1 is 确定, the same number that the handler below
    // tests.
    content.dangerButton = 1;
    ModalOverlay* overlay = openDialogCard(std::move(content));
    if (overlay == nullptr) {
        return;
    }
    const auto logic = _logic;
    // The overlay is the context object and the lambda holds logic and note, so a confirmed
    // deletion works without the page.
    connect(overlay, &ModalOverlay::finished, overlay, [logic, note](int button) {
        if (button == 1) {
            runDetached(logic->deleteNote(note->id));
        }
    });
}

void NotesGridPage::_changeNoteGroupDialog(std::shared_ptr<NoteModel> note) {
    auto* choices = new QComboBox;
    choices->setObjectName(QStringLiteral("changeGroupChoices"));
    choices->setMinimumWidth(240);
    // A note with an empty groupId is shown at the first entry, labelled 无分组 here.
    fillGroupChoices(choices, QStringLiteral("无分组"),
                     _logic->noteGroupsServiceLogic->state().noteGroups.get(), note->groupId);
    DialogContent content;
    content.title = QStringLiteral("更改分组");
    content.body = choices;
    content.surface = currentAppTheme().scaffoldBackground;
    ModalOverlay* overlay = openDialogCard(std::move(content));
    if (overlay == nullptr) {
        return;
    }
    const auto logic = _logic;
    // Choosing an entry is the confirmation, as the dialog is given no buttons. The save is
    // detached, so the overlay closes without waiting for it.
    connect(choices, &QComboBox::activated, overlay, [logic, note, choices, overlay](int index) {
        note->groupId = choices->itemData(index).toString();
        // A save like the editors': the grid then shows the filter in force again.
        runDetached(logic->updateNote(note));
        overlay->finish(0);
    });
}

void NotesGridPage::_editGroupsDialog() {
    showEditGroupsDialog(_logic);
}
