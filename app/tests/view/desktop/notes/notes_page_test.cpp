// The notes grid page driven by real input: search, the group bar, the sheets and dialogs,
// the group management, cards; the boxes read back from disk.

#include "notes_world.h"

#include "core/common/util/color_util.h"
#include "testing/image_checks.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace {

using NotesPageTest = NotesWorld;

// Each test puts notes and groups into the stores through their services, opens the page and acts
// on it with real key and mouse events. The page follows the stores asynchronously, so results are
// polled with spinUntil before they are compared. What is expected to last is then read through
// storedNote or storedRecord, which restart the store first, so those reads come at the end of a
// test. storeGroup waits until the group is added and gives the creation and update times the same
// value.
std::shared_ptr<NoteGroupModel> storeGroup(const QString& id, const QString& name) {
    const vesk::DateTime at = localNow();
    auto group = std::make_shared<NoteGroupModel>(id, name, at, at, 0, 0);
    runTask(InstanceRegistry::findOrPut<NoteGroupsServiceLogic>()->addGroup(group));
    return group;
}

TEST_F(NotesPageTest, ASearchKeepsItsCaseAndListsByIdTheAddCardFirst) {
    storeNote("b", "ABC", "", 1);
    storeNote("a", "xabcx", "", 1);
    storeNote("c", "abc", "", 1);
    openPage();
    // Three notes and the add card make four.
    ASSERT_TRUE(spinUntil([&] { return gridIds().size() == 4; }));
    EXPECT_EQ(gridIds(), QStringList({"add", "c", "a", "b"})) << "newest first";
    QTest::keyClicks(grid()->searchField(), "abc");
    ASSERT_TRUE(spinUntil([&] {
        // The match is a case-sensitive substring: "xabcx" counts and "ABC" does not. The order
        // changes as well: "c" is newer than "a", yet the results run by id with "a" first.
        return gridIds() == QStringList({"add", "a", "c"});
    })) << gridIds().join(",").toStdString();
    EXPECT_EQ(logic()->state->keyword.get(), "abc");

    // A new grid page shows the search in force, in the field and in the grid.
    openPage();
    // openPage deletes the previous page with its field, so this text can only come from the
    // keyword kept in the logic, which outlives the page.
    EXPECT_EQ(grid()->searchField()->text(), "abc");
    ASSERT_TRUE(spinUntil([&] { return gridIds() == QStringList({"add", "a", "c"}); }));
    grid()->searchField()->clear();
    ASSERT_TRUE(spinUntil([&] { return gridIds().size() == 4; }));
}

TEST_F(NotesPageTest, WithNothingStoredTheGridHoldsTheAddCardAndTheBarItsFirstEntry) {
    openPage();
    EXPECT_EQ(gridIds(), QStringList({"add"}));
    QComboBox* bar = grid()->groupBar();
    // The first entry is there without any group, so stored groups begin at index 1.
    ASSERT_EQ(bar->count(), 1);
    EXPECT_EQ(bar->currentText(), "全部分组");
    // Four to a row, each cell twice as wide as high, eight apart.
    const QRect add = grid()->cards().at(0)->geometry();
    const int viewport = grid()->findChild<QScrollArea*>("notesGrid")->viewport()->width();
    // Four cells leave three gaps of 8, and the division is an integer one: a viewport 1000 wide
    // gives (1000 - 24) / 4 = 244, and a height of 122. The viewport is measured rather than the
    // page, since only its width is shared out among the cells.
    EXPECT_EQ(add.width(), (viewport - 3 * 8) / 4);
    EXPECT_EQ(add.height(), add.width() / 2);
}

TEST_F(NotesPageTest, CardsShowTheirTextsAndTimeToTheSecondAndDarkenUnderThePointer) {
    const auto note = storeNote("n", "Title", "", 1, "  first line  ");
    // storeNote stamps the current time, so the fixed time is set afterwards and the note is added
    // again under the same id.
    note->updatedAt = vesk::DateTime::fromMillisecondsSinceEpoch(
        QDateTime(QDate(2024, 5, 1), QTime(8, 30, 5, 789)).toMSecsSinceEpoch());
    runTask(InstanceRegistry::findOrPut<NotesServiceLogic>()->addNote(note));
    storeNote("t7", "seven", "", 7);
    openPage();
    ASSERT_TRUE(spinUntil([&] { return cardOf("n") != nullptr; }));
    NoteCard* card = cardOf("n");
    EXPECT_EQ(card->titleLine(), "Title");
    // The blanks around the stored plain text are trimmed for display.
    EXPECT_EQ(card->plainTextLine(), "first line");
    // The 789 milliseconds are cut off, not rounded up to :06.
    EXPECT_EQ(card->timeText(), "2024-05-01 08:30:05");

    const QColor page = currentAppTheme().scaffoldBackground;
    EXPECT_EQ(card->color(), adjustColorBrightness(page, 0.97));
    QTest::mouseMove(card, QPoint(10, 10));
    // Hovering is tracked by card key, so one card at a time is the darker one; the add card keeps
    // the resting factor 0.97.
    ASSERT_TRUE(spinUntil([&] { return grid()->hoverKey() == "n"; }));
    EXPECT_EQ(card->color(), adjustColorBrightness(page, 0.9));
    EXPECT_EQ(grid()->cards().at(0)->color(), adjustColorBrightness(page, 0.97));
    const QImage shot = window->grab().toImage();
    // The sampled point, 4 below the card's centre, must be bare background: anything drawn there
    // would fail the comparison, which tolerates a channel distance of 2.
    const QPoint inside =
        card->mapTo(window.get(), QPoint(card->width() / 2, card->height() / 2 + 4));
    EXPECT_LE(
        testing_support::channelDistance(shot.pixelColor(inside), adjustColorBrightness(page, 0.9)),
        2);

    // A note of another type stays on the grid when tapped.
    QTest::mouseClick(cardOf("t7"), Qt::LeftButton, {}, QPoint(20, 20));
    // grid() casts the page's current content, so a non-null result means that no other content
    // has replaced the grid.
    EXPECT_NE(grid(), nullptr);
    EXPECT_TRUE(logic()->state->isEditing.get());
}

TEST_F(NotesPageTest, ChoosingNoGroupStoresAll) {
    storeGroup("g1", "work");
    // Starting at version 2 lets the one change show up as exactly 3.
    const auto note = storeNote("n", "note", "", 1, "", "g1", 2);
    openPage();
    ASSERT_TRUE(spinUntil([&] { return cardOf("n") != nullptr; }));
    QTest::mouseClick(cardOf("n")->moreButton(), Qt::LeftButton);
    tapSheetRow("更改分组");
    ModalOverlay* dialog = overlay();
    ASSERT_NE(dialog, nullptr);
    auto* choices = dialog->findChild<QComboBox*>("changeGroupChoices");
    ASSERT_NE(choices, nullptr);
    EXPECT_EQ(choices->currentText(), "work");
    EXPECT_EQ(choices->itemText(0), "无分组");
    choices->setFocus();
    // One step up from "work" reaches entry 0. Changing the choice is enough to store the note and
    // close the dialog; there is no confirm button to press.
    QTest::keyClick(choices, Qt::Key_Up);
    ASSERT_TRUE(spinUntil([&] { return overlay() == nullptr; }));
    const auto stored = storedNote("n");
    ASSERT_NE(stored, nullptr);
    // "No group" is stored as the id "all", not as an empty string.
    EXPECT_EQ(stored->groupId, "all");
    EXPECT_EQ(stored->version, 3);
}

TEST_F(NotesPageTest, TheGroupBarFiltersAndANewNoteJoinsTheChosenGroup) {
    storeGroup("g1", "work");
    storeGroup("g2", "home");
    storeNote("n1", "one", "", 1, "", "g1");
    storeNote("n2", "two", "", 1, "", "g2");
    openPage();
    QComboBox* bar = grid()->groupBar();
    // The first entry and two groups; the groups arrive after the page is built, hence the wait.
    ASSERT_TRUE(spinUntil([&] { return bar->count() == 3; }));
    EXPECT_EQ(bar->itemText(1), "work");
    bar->setFocus();
    // Down moves from entry 0 to entry 1, the group "g1".
    QTest::keyClick(bar, Qt::Key_Down);
    ASSERT_TRUE(spinUntil([&] { return gridIds() == QStringList({"add", "n1"}); }));
    EXPECT_EQ(logic()->state->currentGroupId.get(), "g1");
    // A new note takes its group from the bar's current choice, so it would appear under the
    // filter in force.
    EXPECT_EQ(logic()->createNewNote(1)->groupId, "g1");
}

TEST_F(NotesPageTest, AThreeLetterRenameStoresTheGroupThreeTimes) {
    storeGroup("g1", "old");
    openPage();
    QTest::mouseClick(grid()->findChild<QToolButton*>("notesEditGroups"), Qt::LeftButton);
    ModalOverlay* dialog = overlay();
    ASSERT_NE(dialog, nullptr);
    QLineEdit* field = nullptr;
    // The lambda assigns and tests in one step: it ends once the row's field exists and leaves it
    // in `field`.
    ASSERT_TRUE(
        spinUntil([&] { return (field = dialog->findChild<QLineEdit*>("groupNameField")); }));
    EXPECT_EQ(field->text(), "old");
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);  // empty: nothing stored
    QTest::keyClicks(field, "new");
    settle();
    EXPECT_EQ(field->text(), "new");
    const auto stored = storedRecord<NoteGroupModel>("note_groups", "g1");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->name, "new");
    // Each non-empty text is stored as it is typed: "n", "ne" and "new" raise the version from 0
    // to 3. Storing the emptied field too would make it 4.
    EXPECT_EQ(stored->version, 3);
}

TEST_F(NotesPageTest, AGroupThatAHiddenNoteBelongsToIsNotDeleted) {
    storeGroup("g1", "work");
    storeGroup("g2", "empty");
    storeNote("n1", "in work", "", 1, "", "g1");
    storeNote("n2", "other", "", 1);
    openPage();
    // The search takes "n1" off the grid while it stays in the store, so a check that looked only
    // at the listed notes would let "g1" go.
    QTest::keyClicks(grid()->searchField(), "other");
    ASSERT_TRUE(spinUntil([&] { return gridIds() == QStringList({"add", "n2"}); }));
    QTest::mouseClick(grid()->findChild<QToolButton*>("notesEditGroups"), Qt::LeftButton);
    ModalOverlay* dialog = overlay();
    ASSERT_NE(dialog, nullptr);
    QList<QToolButton*> deletes;
    ASSERT_TRUE(spinUntil([&] {
        deletes = dialog->findChildren<QToolButton*>("groupDelete");
        return deletes.size() == 2;
    }));
    // The buttons follow the order of the groups, so the first belongs to "g1". The refusal leaves
    // the rows as they are, and deletes[1] can still be clicked.
    QTest::mouseClick(deletes[0], Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !feedback->recorded("snackbar").isEmpty(); }));
    EXPECT_EQ(feedback->summary(), QStringList({"snackbar:错误:分组中还有笔记，无法删除"}));
    QTest::mouseClick(deletes[1], Qt::LeftButton);
    // Held by reference, so the polling below sees the service's list change.
    auto& groups = InstanceRegistry::findOrPut<NoteGroupsServiceLogic>()->state().noteGroups;
    ASSERT_TRUE(spinUntil([&] { return groups.size() == 1; }));
    EXPECT_NE(storedRecord<NoteGroupModel>("note_groups", "g1"), nullptr);
    EXPECT_EQ(storedRecord<NoteGroupModel>("note_groups", "g2"), nullptr);
}

TEST_F(NotesPageTest, ANewGroupNeedsAName) {
    openPage();
    QTest::mouseClick(grid()->findChild<QToolButton*>("notesAddGroup"), Qt::LeftButton);
    ModalOverlay* dialog = overlay();
    ASSERT_NE(dialog, nullptr);
    auto* name = dialog->findChild<QLineEdit*>("groupName");
    ASSERT_NE(name, nullptr);
    QPushButton* confirm = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == "确认") {
            confirm = button;
        }
    }
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(overlay(), dialog) << "an empty name keeps the dialog open";
    // Only an empty name is refused: two blanks pass and are stored untrimmed.
    QTest::keyClicks(name, "  ");
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return overlay() == nullptr; }));
    auto& groups = InstanceRegistry::findOrPut<NoteGroupsServiceLogic>()->state().noteGroups;
    ASSERT_TRUE(spinUntil([&] { return groups.size() == 1; }));
    EXPECT_EQ(groups.at(0)->name, "  ");
    EXPECT_EQ(groups.at(0)->version, 0);
    // Adding the group through the dialog asks for one sync, and the new record starts at version
    // 0.
    EXPECT_EQ(autoSyncCalls, 1);
}

TEST_F(NotesPageTest, DeletingANoteAsksFirstAndLockChangesNothing) {
    storeNote("n", "note", "", 1);
    // Counted after the note is stored, so that only syncs started by the steps below can make a
    // difference.
    const int syncsBefore = autoSyncCalls;
    openPage();
    ASSERT_TRUE(spinUntil([&] { return cardOf("n") != nullptr; }));
    QTest::mouseClick(cardOf("n")->moreButton(), Qt::LeftButton);
    tapSheetRow("锁定");
    EXPECT_EQ(feedback->summary(), QStringList({"toast:提示:该功能内部测试中"}));
    EXPECT_EQ(feedback->recorded("toast").at(0).toastKind, ToastKind::Warning);
    EXPECT_EQ(overlay(), nullptr);

    QTest::mouseClick(cardOf("n")->moreButton(), Qt::LeftButton);
    tapSheetRow("删除");
    // Looks up the visible dialog anew for each press. A failed ASSERT or FAIL returns from this
    // lambda only; the test records the failure and goes on.
    const auto press = [&](const QString& text) {
        ModalOverlay* dialog = overlay();
        ASSERT_NE(dialog, nullptr);
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        FAIL() << text.toStdString();
    };
    // Cancelling must leave the card, so the sheet is opened again for the delete that goes
    // through.
    press("取消");
    settle();
    EXPECT_NE(cardOf("n"), nullptr);
    QTest::mouseClick(cardOf("n")->moreButton(), Qt::LeftButton);
    tapSheetRow("删除");
    press("确定");
    ASSERT_TRUE(spinUntil([&] { return cardOf("n") == nullptr; }));
    EXPECT_EQ(autoSyncCalls, syncsBefore) << "a delete starts no sync";
    EXPECT_EQ(storedNote("n"), nullptr);
}

}  // namespace
