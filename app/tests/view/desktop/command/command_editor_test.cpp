// The command editor: a new command from the template, the chips following the code, the
// name check, saving new and edited commands (with the panel's group reloaded), and the
// group tab's add, rename and delete on the store's boxes.

#include "commands_world.h"
#include "shown_text.h"

#include "view/common/indicators/lottie_view.h"
#include "view/desktop/command/add_command.h"
#include "view/desktop/command/checked_field.h"
#include "view/desktop/command/command_dialogs.h"
#include "view/desktop/command/command_group.h"
#include "view/desktop/command/command_info.h"
#include "view/desktop/hosts/editor/editor_dialog.h"
#include "view/desktop/hosts/host_empty.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Drives the command editor dialog with real clicks and compares what it shows with what the
// command store then holds. The command to edit and the tab travel through the shared CommandLogic
// state, so openEditor() has to set both before it opens the dialog. The tests look up the form or
// the group tab in the window, press its buttons and wait with spinUntil(), because a save
// finishes some turns of the event loop after the click. Where a save should succeed, the store is
// read once that wait is over.
class CommandEditor : public CommandsWorld {
protected:
    // A null `editing` asks for a new command; it is set even then, so that a command left in the
    // shared state by an earlier open does not come back. Tab 0 is the command form, tab 1 the
    // groups.
    AddCommand* openEditor(std::shared_ptr<CommandModel> editing = nullptr, int tab = 0) {
        const auto logic = InstanceRegistry::findOrPut<CommandLogic>();
        logic->state->editingCommand.set(editing);
        logic->changeAddSelectedTab(tab);
        openAddCommand();
        flush();
        return dialogOf<AddCommand>();
    }
    // Searches the window on every call instead of keeping a pointer, so a test gets the form that
    // is there after a reopen or a tab switch, or null if there is none.
    CommandInfo* form() const { return window->findChild<CommandInfo*>(); }
    CommandGroup* groupTab() const { return window->findChild<CommandGroup*>(); }
    // Renders the parameters as one JSON text, so a single comparison covers the order of the keys
    // as well as their values. A command without parameters and one with an empty list both give
    // "[]".
    static QString paramsText(const std::optional<CommandModel::CodeParams>& params) {
        OrderedJson list = OrderedJson::array();
        for (const OrderedJson& param : params.value_or(CommandModel::CodeParams())) {
            list.push_back(param);
        }
        return QString::fromUtf8(dumpJson(list));
    }
    // The names come in the order the store's state holds them. While two groups exist the tests
    // ask with contains(), so they do not depend on that order.
    static QStringList groupNames(const CommandServiceLogic& store) {
        QStringList names;
        for (const auto& group : store.state().commandGroups.get()) {
            names.append(group->name);
        }
        return names;
    }
};

TEST_F(CommandEditor, ANewCommandStartsFromTheTemplateAndStoresItsParametersWithOffsets) {
    AddCommand* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The expected size corresponds to a window of 1300 x 800.
    EXPECT_EQ(editor->size(), QSize(650, 720)) << "half the window's width, 90 % of its height";
    CommandInfo* info = form();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->codeController()->text(), "ps -rf | grep {[$进程名称]}");
    EXPECT_EQ(info->chips(), QStringList({"进程名称"}));
    EXPECT_EQ(info->groupBox()->currentText(), "默认分组");

    // A placeholder shows as a chip only once it is closed on its line.
    info->codeController()->setText("cp {[$a");
    // The chips are recomputed by setText() itself: no events are processed between the change and
    // the check.
    EXPECT_TRUE(info->chips().isEmpty());
    EXPECT_FALSE(info->chipsArea()->isVisibleTo(info));
    info->codeController()->setText("cp {[$a\n]} x");
    EXPECT_TRUE(info->chips().isEmpty());
    info->codeController()->setText("cp {[$a]} {[$b]} {[$a]}");
    // A repeated parameter gets a chip for each place it stands in, in the order of the code;
    // duplicates are not merged.
    EXPECT_EQ(info->chips(), QStringList({"a", "b", "a"}));
    // A market command's parameters are its author's text: markup in one stays characters.
    const QString markup = QStringLiteral("<b>x</b><img src=y width=1500 height=900>");
    info->codeController()->setText("cp {[$" + markup + "]}");
    const QList<QLabel*> chips = info->chipsArea()->findChildren<QLabel*>("commandParamChip");
    ASSERT_EQ(chips.size(), 1);
    EXPECT_EQ(shownLabelText(*chips.first()), markup);
    info->codeController()->setText("cp {[$a]} {[$b]} {[$a]}");

    // The name is checked on "保存" only.
    QTest::mouseClick(info->saveButton(), Qt::LeftButton);
    flush();
    // Pressing save with an empty name shows the message and leaves group "0", the default one,
    // without a command. The same form stays open and is used for the valid save below.
    EXPECT_EQ(info->nameField()->message()->text(), "请输入命令名称");
    EXPECT_TRUE(info->nameField()->message()->isVisibleTo(info));
    EXPECT_TRUE(commands->listCommandByGroupId("0").isEmpty());

    info->nameField()->edit()->insert("复制");
    // A double press stores one command.
    QTest::mouseClick(info->saveButton(), Qt::LeftButton);
    // The second click comes before any wait, while the first save may still be under way. If both
    // were carried out, the group would hold two commands below.
    QTest::mouseClick(info->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return topDialog() == nullptr; })) << "saved and closed";
    settle();
    const auto stored = commands->listCommandByGroupId("0");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0)->name, "复制");
    EXPECT_EQ(stored.at(0)->code, "cp {[$a]} {[$b]} {[$a]}");
    // Offsets count characters from 0 and `end` is exclusive: in "cp {[$a]} ..." the first brace
    // is at 3 and the placeholder has six characters, so it ends at 9. The space takes 9, and the
    // next one runs from 10 to 16.
    EXPECT_EQ(paramsText(stored.at(0)->codeParams),
              R"([{"index":{"start":3,"end":9},"content":"{[$a]}","paramName":"a"},)"
              R"({"index":{"start":10,"end":16},"content":"{[$b]}","paramName":"b"},)"
              R"({"index":{"start":17,"end":23},"content":"{[$a]}","paramName":"a"}])");
    EXPECT_EQ(stored.at(0)->version, 1);
    // 36 characters is the length of a UUID written with hyphens and without braces.
    EXPECT_EQ(stored.at(0)->id.size(), 36);
    EXPECT_EQ(commands->state().commands.size(), 1) << "the open group reloaded";
}

TEST_F(CommandEditor, SavingAnEditedCommandRaisesItsVersionAndKeepsAnUnknownGroup) {
    storeGroup("g1", "部署");
    // The panel is open in a group that no longer exists, and the command is in it.
    InstanceRegistry::findOrPut<CommandLogic>()->state->currentGroupId.set("gone");
    storeCommand("c1", "看", "cat {[$f]}", "gone");
    openEditor(commands->getCommandById("c1"));
    CommandInfo* info = form();
    EXPECT_EQ(info->nameField()->edit()->text(), "看");
    // No entry stands for the group "gone", so nothing is selected. Falling back to the first
    // entry would move the command to the default group on the next save.
    EXPECT_EQ(info->groupBox()->currentIndex(), -1) << "the hint shows";
    EXPECT_EQ(info->groupBox()->placeholderText(), "请选择分组");
    QStringList offered;
    for (int i = 0; i < info->groupBox()->count(); ++i) {
        offered.append(info->groupBox()->itemText(i) + "=" +
                       info->groupBox()->itemData(i).toString());
    }
    // Each entry carries the group's id as its data, and the default group comes first with id 0.
    // That makes index 1 the group g1, which is chosen further down.
    EXPECT_EQ(offered, QStringList({"默认分组=0", "部署=g1"}));

    QTest::mouseClick(info->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return topDialog() == nullptr; }));
    auto saved = commands->listCommandByGroupId("gone");
    // The command is still found under "gone", so saving without a choice in the box keeps the
    // group id it had.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.at(0)->version, 2) << "a save without changes still counts";
    EXPECT_EQ(commands->state().commands.size(), 1) << "the open group reloaded";

    // Switching tabs drops unsaved edits; choosing a group moves the command.
    openEditor(saved.at(0));
    form()->nameField()->edit()->setText("改过");
    QTest::mouseClick(dialogOf<AddCommand>()->menuEntry(1), Qt::LeftButton);
    EXPECT_NE(groupTab(), nullptr);
    QTest::mouseClick(dialogOf<AddCommand>()->menuEntry(0), Qt::LeftButton);
    flush();
    // The typed "改过" was never saved, so after the two tab switches the form shows the stored name
    // again.
    EXPECT_EQ(form()->nameField()->edit()->text(), "看");
    QComboBox* groups = form()->groupBox();
    groups->setCurrentIndex(1);
    // QComboBox emits activated() for a user's choice and not for setCurrentIndex(), so the test
    // emits it to stand for the user's pick.
    emit groups->activated(1);
    QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return topDialog() == nullptr; }));
    const auto moved = commands->listCommandByGroupId("g1");
    ASSERT_EQ(moved.size(), 1);
    // The move counts as one more save: the version went from 1 to 2 above and is 3 here.
    EXPECT_EQ(moved.at(0)->version, 3);
    EXPECT_TRUE(commands->state().commands.isEmpty()) << "no longer in the open group";
}

TEST_F(CommandEditor, GroupsAreAddedRenamedAndDeletedOnlyWhenNoCommandIsInThem) {
    openEditor(nullptr, 1);
    CommandGroup* tab = groupTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->emptyView()->isVisibleTo(tab));
    EXPECT_EQ(tab->emptyView()->findChild<QLabel*>("noHostText")->text(),
              "命令分组为空，请创建分组");
    EXPECT_TRUE(tab->emptyView()->animation()->isLoaded());

    // Opens the add dialog, types the name and confirms, without waiting for the outcome. The
    // caller checks for a refusal or waits for the new group.
    const auto addGroup = [&](const QString& name) {
        QTest::mouseClick(tab->addButton(), Qt::LeftButton);
        flush();
        auto* dialog = dialogOf<EditorDialog>();
        EXPECT_NE(dialog, nullptr);
        auto* field = dialog->findChild<CheckedField*>();
        EXPECT_EQ(field->edit()->text(), "") << "an add starts empty";
        field->edit()->insert(name);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        return dialog;
    };
    addGroup("");
    flush();
    auto* refused = dialogOf<EditorDialog>();
    ASSERT_NE(refused, nullptr) << "an empty name keeps the dialog";
    EXPECT_EQ(refused->findChild<CheckedField*>()->message()->text(), "请输入分组名称");
    // The refused dialog is closed first, so that the next addGroup() finds a dialog of its own
    // with an empty field.
    QTest::mouseClick(refused->cancelButton(), Qt::LeftButton);
    flush();

    addGroup("部署");
    ASSERT_TRUE(spinUntil([&] { return commands->state().commandGroups.size() == 1; }));
    addGroup("  ");
    ASSERT_TRUE(spinUntil([&] { return commands->state().commandGroups.size() == 2; }));
    EXPECT_EQ(groupNames(*commands).size(), 2);
    EXPECT_TRUE(groupNames(*commands).contains("  ")) << "only the empty name is refused";
    EXPECT_FALSE(tab->emptyView()->isVisibleTo(tab));
    // The group is picked by name, as its place in the list is not fixed here. Its id then
    // identifies it through the renames and the delete.
    std::shared_ptr<CommandGroupModel> first;
    for (const auto& group : commands->state().commandGroups.get()) {
        if (group->name == "部署") {
            first = group;
        }
    }
    EXPECT_EQ(first->version, 1);

    // Rename twice, the second time unchanged: the version rises each time.
    const auto renameFirst = [&](const QString& name) {
        // The row is searched for by record id on each call, so no row pointer is carried over
        // from before a rename.
        QWidget* row = nullptr;
        for (QWidget* candidate : tab->findChildren<QWidget*>("commandGroupEntry")) {
            if (candidate->property("recordId").toString() == first->id) {
                row = candidate;
            }
        }
        QTest::mouseClick(row->findChild<QToolButton*>("editRecord"), Qt::LeftButton);
        flush();
        auto* dialog = dialogOf<EditorDialog>();
        auto* field = dialog->findChild<CheckedField*>();
        field->edit()->setText(name);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    };
    renameFirst("发布");
    ASSERT_TRUE(spinUntil([&] { return groupNames(*commands).contains("发布"); }));
    renameFirst("发布");
    // The name is the same before and after this rename, so it cannot show that the save is done;
    // the version can, going from 1 to 2 to 3. It is read from the store anew, not from `first`.
    ASSERT_TRUE(spinUntil([&] { return commands->getCommandGroupById(first->id)->version == 3; }));

    // A group holding a command stays; once the command is gone it goes.
    storeCommand("c1", "x", "ls", first->id);
    const auto deleteFirst = [&] {
        for (QWidget* row : tab->findChildren<QWidget*>("commandGroupEntry")) {
            if (row->property("recordId").toString() == first->id) {
                QTest::mouseClick(row->findChild<QToolButton*>("deleteRecord"), Qt::LeftButton);
                // Stops at the click, so that none of the rows collected before it is touched
                // afterwards.
                break;
            }
        }
        flush();
    };
    deleteFirst();
    QWidget* refusal = topDialog();
    ASSERT_NE(refusal, nullptr);
    QStringList texts;
    for (QLabel* label : refusal->findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    EXPECT_TRUE(texts.contains("删除失败"));
    EXPECT_TRUE(texts.contains("分组下存在命令，无法直接删除"));
    // The refusal's first button is its "Ok"; pressing it clears the dialog away before the next
    // delete.
    EXPECT_EQ(refusal->findChildren<QPushButton*>().at(0)->text(), "Ok");
    QTest::mouseClick(refusal->findChildren<QPushButton*>().at(0), Qt::LeftButton);
    flush();
    EXPECT_NE(commands->getCommandGroupById(first->id), nullptr);

    // The command is removed through the store directly, which leaves the group empty, and the
    // same delete button now succeeds.
    runTask(commands->deleteCommand("c1"));
    deleteFirst();
    ASSERT_TRUE(spinUntil([&] { return commands->state().commandGroups.size() == 1; }));
    // The group named with two spaces is left, so the delete took the group by its id and no
    // other.
    EXPECT_EQ(groupNames(*commands), QStringList({"  "}));
}

}  // namespace
