// The quick-command panel: the empty view against folders and rows, the back row, the
// pointer roads (a left click sends, a right mouse press and release opens the menu where
// it was released, a pen or a touch opens nothing), deleting signed in and out, and the
// share road against the local HTTP server.

#include "commands_world.h"

#include "view/common/indicators/lottie_view.h"
#include "view/desktop/command/add_command.h"
#include "view/desktop/command/command_page.h"
#include "view/desktop/command/command_row.h"
#include "view/desktop/command/use_command.h"
#include "view/desktop/hosts/editor/editor_dialog.h"
#include "view/desktop/hosts/host_empty.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Commands and groups are put into the store, a panel built in the test window shows them, and the
// tests act on its rows with mouse events. What follows is read from the panel, the topmost
// dialog, the recorded toasts, the store and the server's log. The group being shown is kept in
// the command logic and not in the panel, so a rebuilt panel opens where the last one stood. The
// helpers flush the event loop before they look, because rows and menus change only when it runs.
class CommandPanel : public CommandsWorld {
protected:
    // Building the panel anew stands for closing and reopening it. The old one is deleted and
    // flushed first, so that two panels never share the window's layout.
    CommandPage* showPanel() {
        delete panel;
        flush();
        panel = new CommandPage;
        panel->setFixedSize(350, 600);
        window->layout()->addWidget(panel);
        QCoreApplication::processEvents();
        return panel;
    }
    // The panel goes before the window that owns it through the layout; otherwise it would be
    // deleted twice.
    void TearDown() override {
        delete panel;
        CommandsWorld::TearDown();
    }

    // Rows added to a shown panel show once the loop comes round.
    QList<CommandRow*> rows() const {
        flush();
        QList<CommandRow*> shown;
        for (CommandRow* row : panel->findChildren<CommandRow*>()) {
            if (row->isVisibleTo(panel)) {
                shown.append(row);
            }
        }
        return shown;
    }
    // In the order the panel holds its rows, so the comparisons check the order as well as the
    // content.
    QStringList rowIds() const {
        QStringList ids;
        for (CommandRow* row : rows()) {
            ids.append(row->command()->id);
        }
        return ids;
    }
    // Returns group ids, not names. Inside a group no folder rows show and the list is empty.
    QStringList folders() const {
        flush();
        QStringList names;
        for (QWidget* row : panel->findChildren<QWidget*>("commandGroupRow")) {
            if (row->isVisibleTo(panel)) {
                names.append(row->property("groupId").toString());
            }
        }
        return names;
    }
    // Asks whether the view is hidden within the panel, so the answer does not depend on the
    // window being on screen.
    bool showsEmptyView() const { return panel->emptyView()->isVisibleTo(panel); }

    // A mouse event from a device of the given type, as a pen or a touch screen delivers
    // it to widgets.
    void pointer(QWidget* target, QEvent::Type type, Qt::MouseButton button,
                 const QPointingDevice* device) {
        const QPointF local(20, 10);
        // Qt wants the buttons still held after the event: none on a release, the pressed one on a
        // press. The device is what tells the row that a pen or a finger, and not a mouse, is
        // behind the event.
        QMouseEvent event(type, local, target->mapToGlobal(local), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                          Qt::NoModifier, device);
        QApplication::sendEvent(target, &event);
    }

    // Null when no menu is open; the flush first lets a menu opened or closed by the last event
    // take effect.
    QMenu* menu() const {
        flush();
        return panel->shownMenu();
    }

    CommandPage* panel = nullptr;
};

TEST_F(CommandPanel, TheEmptyViewShowsOnlyWithoutGroupsAndCommandsAndTheBackRowOnlyInAGroup) {
    showPanel();
    EXPECT_TRUE(showsEmptyView());
    EXPECT_TRUE(panel->emptyView()->animation()->isLoaded()) << "normal_host.json plays";
    EXPECT_EQ(panel->emptyView()->findChild<QLabel*>("noHostText")->text(), "你还没有添加快捷命令");
    EXPECT_FALSE(panel->backRow()->isVisibleTo(panel));

    storeGroup("g1", "部署");
    storeGroup("g2", "日志");
    EXPECT_FALSE(showsEmptyView()) << "groups alone make folders";
    EXPECT_EQ(folders(), QStringList({"g1", "g2"}));
    EXPECT_TRUE(rows().isEmpty());

    storeCommand("c1", "列出", "ls -la");
    // Stored in g2, so the root list must leave it out and show c1 alone.
    storeCommand("c2", "看日志", "tail -f {[$文件]}", "g2");
    EXPECT_EQ(rowIds(), QStringList({"c1"}));

    // Into an empty group: the back row and an empty list, no empty-panel view.
    QTest::mouseClick(panel->findChildren<QWidget*>("commandGroupRow").at(0), Qt::LeftButton);
    // Neither rows nor folders are left, because g1 is empty and groups do not nest in the panel.
    ASSERT_TRUE(spinUntil([&] { return rowIds().isEmpty() && folders().isEmpty(); }));
    EXPECT_TRUE(panel->backRow()->isVisibleTo(panel));
    EXPECT_EQ(panel->findChild<QLabel*>("commandGroupName")->text(), "部署");
    EXPECT_FALSE(showsEmptyView()) << "the store still holds groups";

    // A panel built again (closed and reopened) stays in the group.
    showPanel();
    EXPECT_TRUE(panel->backRow()->isVisibleTo(panel));
    EXPECT_EQ(panel->findChild<QLabel*>("commandGroupName")->text(), "部署");

    // Going back restores the root: its own command and both folders, with the group id set to "0"
    // and the name emptied.
    QTest::mouseClick(panel->backRow(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return rowIds() == QStringList({"c1"}); }));
    EXPECT_FALSE(panel->backRow()->isVisibleTo(panel));
    EXPECT_EQ(folders(), QStringList({"g1", "g2"}));
    const auto logic = InstanceRegistry::find<CommandLogic>();
    EXPECT_EQ(logic->state->currentGroupId.get(), "0");
    EXPECT_EQ(logic->state->currentGroupName.get(), "");
}

// A downloaded command is another user's text: its name and code show as characters, never
// as markup the label lays out.
TEST_F(CommandPanel, ACommandThatLooksLikeMarkupShowsItsCharacters) {
    // Laid out as markup, the tags and the whole comment part would vanish and only "ls" would be
    // seen, while the command itself still holds the rest.
    const QString hostile = QStringLiteral("ls <b></b><!-- ; rm -rf ~ -->");
    showPanel();
    // Wider than the usual 350, to give the 29 characters room, since the check compares the whole
    // text.
    panel->setFixedSize(800, 600);
    storeCommand("c1", hostile, hostile);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(shownText(rows().front()->findChild<QLabel*>("commandTitle")), hostile);
    EXPECT_EQ(shownText(rows().front()->findChild<QLabel*>("commandSubtitle")), hostile);
}

TEST_F(CommandPanel, ARightMouseReleaseOpensTheMenuThereALeftClickTheSendDialogPenAndTouchNothing) {
    storeCommand("c1", "列出", "ls -la");
    showPanel();
    ASSERT_EQ(rows().size(), 1);
    CommandRow* row = rows().at(0);

    // Press and release lie at different points, so the menu's position shows which of the two it
    // follows.
    const QPoint press(30, 12);
    const QPoint release(60, 20);
    QTest::mousePress(row, Qt::RightButton, Qt::NoModifier, press);
    EXPECT_EQ(menu(), nullptr) << "the menu waits for the release";
    QTest::mouseRelease(row, Qt::RightButton, Qt::NoModifier, release);
    QMenu* shown = menu();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pos(), row->mapToGlobal(release));
    QStringList entries;
    for (QAction* action : shown->actions()) {
        entries.append(action->text());
    }
    // The order counts: the share test picks its entry by index 2.
    EXPECT_EQ(entries, QStringList({"编辑", "删除", "分享命令市场"}));
    EXPECT_EQ(topDialog(), nullptr) << "a right click sends nothing";
    // Closed here, or the later checks for no menu would find this one.
    shown->close();

    // The events sent are ordinary right-button mouse events; only the device type, a stylus here
    // and a touch screen below, sets them apart from the mouse that opened the menu above.
    const QPointingDevice pen(QStringLiteral("pen"), 1001, QInputDevice::DeviceType::Stylus,
                              QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position,
                              1, 3);
    pointer(row, QEvent::MouseButtonPress, Qt::RightButton, &pen);
    pointer(row, QEvent::MouseButtonRelease, Qt::RightButton, &pen);
    const QPointingDevice touch(
        QStringLiteral("touch"), 1002, QInputDevice::DeviceType::TouchScreen,
        QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    pointer(row, QEvent::MouseButtonPress, Qt::RightButton, &touch);
    pointer(row, QEvent::MouseButtonRelease, Qt::RightButton, &touch);
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(topDialog(), nullptr);

    QTest::mouseClick(row, Qt::LeftButton);
    flush();
    auto* dialog = dialogOf<UseCommand>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(InstanceRegistry::find<CommandLogic>()->state->usingCommand.get()->id, "c1");
    // The window is 1300 by 800: 30 % of the width is 390 and 80 % of the height is 640.
    EXPECT_EQ(dialog->size(), QSize(390, 640)) << "30 % by 80 % of the window";
    EXPECT_EQ(menu(), nullptr);
}

TEST_F(CommandPanel, DeleteNeedsASignInThenRemovesAtOnceAndTellsTheServiceWithoutABody) {
    // The service refuses on purpose: the command must go all the same and no toast may follow,
    // which shows that the reply has no say.
    server.on("POST", "/command/unUse/c1",
              testing_support::HttpReply::json(R"({"success":false,"message":"x"})"));
    storeCommand("c1", "列出", "ls -la");
    storeCommand("c2", "看", "cat {[$f]}");
    showPanel();
    // Opens the menu of the first row and triggers the entry with the given text. A failed ASSERT
    // in here leaves only the lambda, so the test itself runs on. The first row is c1 on both
    // calls, since the signed-out attempt removes nothing.
    const auto choose = [&](const QString& text) {
        CommandRow* row = rows().at(0);
        QTest::mousePress(row, Qt::RightButton);
        QTest::mouseRelease(row, Qt::RightButton);
        QMenu* shown = menu();
        ASSERT_NE(shown, nullptr);
        for (QAction* action : shown->actions()) {
            if (action->text() == text) {
                action->trigger();
            }
        }
        shown->close();
    };

    choose("删除");
    flush();
    EXPECT_EQ(toasts(), QStringList({"删除失败:请先登录，再进行删除命令操作"}));
    EXPECT_EQ(feedback->recorded("toast").last().toastKind, ToastKind::Warning);
    EXPECT_NE(commands->getCommandById("c1"), nullptr);
    EXPECT_EQ(rowIds(), QStringList({"c1", "c2"}));

    signIn();
    server.clearLog();
    choose("删除");
    // The notice goes out on its own, so it is awaited; the row and the stored command are already
    // gone by then.
    ASSERT_TRUE(spinUntil([&] { return !server.requests("POST", "/command/unUse/c1").empty(); }));
    EXPECT_EQ(rowIds(), QStringList({"c2"}));
    EXPECT_TRUE(commands->listCommandByGroupId("0").size() == 1);
    const auto notice = server.requests("POST", "/command/unUse/c1").at(0);
    EXPECT_EQ(notice.body, "");
    EXPECT_EQ(toasts().size(), 1) << "no confirmation, and the reply is not read";
}

TEST_F(CommandPanel, TheShareRoadAsksASignInAConfirmationAndACategoryAndKeepsARefusedDialog) {
    storeCommand("c1", "列出", "ls {[$目录]}");
    showPanel();
    const auto logic = InstanceRegistry::find<CommandMarketLogic>();
    ASSERT_NE(logic, nullptr) << "the panel registers the market";
    // The four are the market's own two and the service's two. They must be loaded before sharing,
    // as the dialog offers its choice from them.
    ASSERT_TRUE(spinUntil([&] { return logic->state->classes.size() == 4; }));
    // Takes the third menu entry, 分享命令市场, of the only row.
    const auto share = [&] {
        CommandRow* row = rows().at(0);
        QTest::mousePress(row, Qt::RightButton);
        QTest::mouseRelease(row, Qt::RightButton);
        QMenu* shown = menu();
        shown->actions().at(2)->trigger();
        shown->close();
        flush();
    };

    share();
    EXPECT_EQ(toasts(), QStringList({"分享失败:你还未登录，请登录之后分享命令"}));
    EXPECT_EQ(topDialog(), nullptr);

    signIn();
    share();
    // This first question is read as a plain widget and its button is found by its text; the
    // category dialog after it is an EditorDialog.
    QWidget* confirm = topDialog();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->findChild<QLabel*>() != nullptr);
    QPushButton* sure = nullptr;
    for (QPushButton* button : confirm->findChildren<QPushButton*>()) {
        if (button->text() == "确定") {
            sure = button;
        }
    }
    ASSERT_NE(sure, nullptr);
    QTest::mouseClick(sure, Qt::LeftButton);
    flush();
    auto* dialog = dialogOf<EditorDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "shareClassDialog");
    auto* classes = dialog->findChild<QComboBox*>("shareClassBox");
    QStringList offered;
    for (int i = 0; i < classes->count(); ++i) {
        offered.append(classes->itemText(i));
    }
    EXPECT_EQ(offered, QStringList({"网络", "文件"})) << "never the market's own 0 and 1";

    server.clearLog();
    // Nothing is chosen yet, so the press gives a toast, and the same dialog stays open.
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    flush();
    EXPECT_EQ(toasts().last(), "输入不能为空:请选择命令分类");
    EXPECT_EQ(dialogOf<EditorDialog>(), dialog);

    server.on("POST", "/command",
              testing_support::HttpReply::json(R"({"success":false,"message":"重复分享"})"));
    // Index 1 is 文件, whose id in the service's list is 8; this is the classId in the body below.
    classes->setCurrentIndex(1);
    // A double press posts once: the second comes while the first is on its way.
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return toasts().last() == "分享失败:重复分享"; }));
    EXPECT_EQ(dialogOf<EditorDialog>(), dialog) << "a refused share keeps its dialog";
    EXPECT_TRUE(dialog->confirmButton()->isEnabled()) << "and takes the next press";
    // Leaves time for a second POST to arrive, so that the count of one really shows the double
    // press was held back.
    settle();
    const auto posted = server.requests("POST", "/command");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(
        posted.at(0).body,
        R"({"title":"列出","content":"ls {[$目录]}","share":1,"classId":8,"syncCommandId":"c1"})");

    // The same dialog is used again: the refusal left it open with the category still chosen, and
    // now the service accepts.
    server.on("POST", "/command", testing_support::HttpReply::json(R"({"success":true})"));
    server.clearLog();
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(
        spinUntil([&] { return toasts().last() == "分享成功:恭喜你已经成功分享到命令市场"; }));
    // The reload is a request of its own after the toast, so it needs its own wait.
    ASSERT_TRUE(spinUntil([&] { return !server.requests("GET", "/command/page").empty(); }))
        << "the market reloads its page";
    flush();
    EXPECT_EQ(topDialog(), nullptr);
    // The posted body says share 1, but that is the market's entry; the stored command keeps 0.
    EXPECT_EQ(commands->getCommandById("c1")->share, 0) << "the local command is unchanged";
}

}  // namespace
