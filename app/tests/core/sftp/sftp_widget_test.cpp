// The SFTP panel's widgets driven by real mouse events on a tab of the loopback sshd: the
// rows, the two menus, the dialogs, dropped files and the transfer panel.

#include "sftp_world.h"

#include "event_loop.h"
#include "qt_printers.h"
#include "shown_text.h"
#include "ssh_test_support.h"
#include "testing/private_home.h"

#include "core/term/term_state.h"
#include "view/common/overlays/overlay_host.h"
#include "view/desktop/sftp/file_list_view.h"
#include "view/desktop/sftp/sftp_widget.h"
#include "view/desktop/sftp/transfer_panel.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace std::chrono_literals;

// Any active popup that is not a QMenu gives null here as well, so null means "no menu", not "no
// popup".
QMenu* openMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Texts keep the order of the menu, and a separator would add an empty string. The exact
// comparisons in the tests therefore also cover order and extra entries.
QStringList entriesOf(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts.append(action->text());
    }
    return texts;
}

// Fixture with a real SftpWidget in a window of its own, on the tab that SftpWorld opened. The
// widget is not handed the `state` of SftpWorld, so these tests go through widget->state() to
// refresh, upload or download.
class SftpPanel : public SftpWorld {
protected:
    void SetUp() override {
        SftpWorld::SetUp();
        // A skip in the base SetUp returns from that function alone. Without this check the lines
        // below would run with no remote folder and a null tab.
        if (IsSkipped()) {
            return;
        }
        remoteFolder("dir");
        putRemote("b.txt", "b");
        std::filesystem::create_directory_symlink(remoteRoot + "/dir", remoteRoot + "/dirlink");
        window = std::make_unique<QWidget>();
        window->resize(400, 900);
        // The window is the parent and owns the widget, so `widget` is a plain pointer that must
        // not be used after window.reset().
        widget = new SftpWidget(tab, window.get());
        widget->setGeometry(0, 0, 400, 900);
        // Dialogs are looked up below as children of this window, so it has to be the overlay host
        // before a test opens one.
        setOverlayHost(window.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The base SetUp listed the remote root while it was still empty. Moving the test clock on
        // gets this refresh past the refresh guard, so that the new folder, file and link appear
        // as rows.
        clock->advance(1s);
        widget->state().refreshFiles();
        ASSERT_TRUE(listed());
    }
    void TearDown() override {
        // A test may end, or fail, with a menu still open. It is closed while the window it
        // belongs to still exists.
        if (QMenu* menu = openMenu()) {
            menu->close();
        }
        // The overlay host is cleared before its window is destroyed, and the window goes before
        // the base TearDown drops the tab that the widget works on.
        setOverlayHost(nullptr);
        window.reset();
        SftpWorld::TearDown();
    }

    QWidget* viewport() const { return widget->fileList()->viewport(); }
    // Relies on the list showing rows in the order of names(). The point is in viewport
    // coordinates, which is where the clicks are sent. A name that is not listed records a failure
    // and goes on with row -1.
    QPoint rowCentre(const QString& name) const {
        const qsizetype row = names().indexOf(name);
        EXPECT_GE(row, 0) << name.toStdString();
        return widget->fileList()->rowRect(int(row)).center();
    }
    // Returns the entries of the menu that a right click at the point opens, or an empty list if
    // none appears in time. The texts are copied before close(), since the menu may not outlive
    // it.
    QStringList menuAt(QPoint at) {
        QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, at);
        if (!spinUntil([] { return openMenu() != nullptr; }, 3000)) {
            return {};
        }
        QMenu* menu = openMenu();
        const QStringList entries = entriesOf(menu);
        menu->close();
        // Wait for the popup to go, or the next call could take this menu for its own.
        spinUntil([] { return openMenu() == nullptr; });
        return entries;
    }
    // Opens the menu with a real right click but triggers the action directly. ASSERT_TRUE and
    // FAIL leave only this helper: the calling test records the failure and continues.
    void choose(QPoint at, const QString& entry) {
        QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, at);
        ASSERT_TRUE(spinUntil([] { return openMenu() != nullptr; }, 3000));
        for (QAction* action : openMenu()->actions()) {
            if (action->text() == entry) {
                action->trigger();
                // Leave at once: the triggered handler may have closed the menu, so neither it nor
                // its actions are touched again.
                return;
            }
        }
        FAIL() << "no entry " << entry.toStdString();
    }
    QWidget* dialog() const {
        return window->findChild<QLineEdit*>("sftpDialogField") != nullptr
                   ? window->findChild<QLineEdit*>("sftpDialogField")->window()
                   : nullptr;
    }
    // Takes the first visible button with exactly this text. Hidden ones are passed over, as they
    // could carry the same label but cannot be clicked by a user.
    void pressDialogButton(const QString& text) {
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (button->text() == text && button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        FAIL() << "no button " << text.toStdString();
    }
    // Null while no dialog with a text field exists. The tests use that as the sign that a dialog
    // has closed, and wait for it because the field may go later than the click.
    QLineEdit* dialogField() const { return window->findChild<QLineEdit*>("sftpDialogField"); }

    std::unique_ptr<QWidget> window;
    SftpWidget* widget = nullptr;
};

// The expected lists are compared in order. A file has 2 entries of its own plus the 6 common
// ones, 8 in all, while a folder has 1 + 6 = 7, so the size alone tells that the link got the
// file's menu.
TEST_F(SftpPanel, EachKindOfRowHasItsMenuAndOnlyTheSecondaryButtonOpensOne) {
    const QStringList common = {"新建文件夹",     "重命名",       "下载",
                                "在当前目录上传", "复制文件路径", "删除"};
    EXPECT_EQ(menuAt(rowCentre("b.txt")),
              QStringList({"打开/编辑(使用系统默认)", "使用内部编辑"}) + common);
    EXPECT_EQ(menuAt(rowCentre("dir")), QStringList({"进入"}) + common);
    EXPECT_EQ(menuAt(rowCentre("..")), QStringList({"进入"}) + common);
    EXPECT_EQ(menuAt(rowCentre("dirlink")).size(), 8) << "a link to a folder is a file";
    // The few rows end far above the bottom of the 900 pixel high panel, so a point 10 pixels
    // above the viewport's lower edge hits empty space and gives the folder's own menu.
    const QPoint below(200, viewport()->height() - 10);
    EXPECT_EQ(menuAt(below), QStringList({"新建文件夹", "在当前目录上传", "复制文件路径"}));

    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre("b.txt"));
    // Gives a wrongly opened menu the chance to show before its absence is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(openMenu(), nullptr);
}

// The path is compared straight after the click, without waiting, so entering a folder has to set
// it within the click's handler. The rows arrive later and are waited for with listed().
TEST_F(SftpPanel, TappingAFolderEntersItAndALinkStays) {
    clock->advance(1s);
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre("dirlink"));
    EXPECT_EQ(tab->pathController(), remote(""));
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre("dir"));
    EXPECT_EQ(tab->pathController(), remote("dir"));
    EXPECT_EQ(widget->pathField()->text(), remote("dir"));
    ASSERT_TRUE(listed());

    // Typing a folder and Enter lists it.
    clock->advance(1s);
    widget->pathField()->setFocus();
    // With the old path selected, the typed one replaces it instead of being inserted into it.
    widget->pathField()->selectAll();
    QTest::keyClicks(widget->pathField(), remote(""));
    EXPECT_EQ(tab->pathController(), remote("")) << "the field is the folder as typed";
    QTest::keyClick(widget->pathField(), Qt::Key_Return);
    ASSERT_TRUE(listed());
    // b.txt lies in the root and not in "dir", so finding it proves that the rows changed and not
    // just the path.
    EXPECT_TRUE(names().contains("b.txt"));
}

// Walks through copy, new folder, rename and delete in one go. The steps depend on each other: the
// rename turns b.txt into c.txt, and the deletion then needs c.txt as a row.
TEST_F(SftpPanel, TheMenusDialogsWorkOnDisk) {
    clock->advance(1s);
    choose(rowCentre("b.txt"), "复制文件路径");
    EXPECT_EQ(QApplication::clipboard()->text(), remote("b.txt"));
    // On empty space the same entry copies the folder itself instead of a file in it.
    choose(QPoint(200, viewport()->height() - 10), "复制文件路径");
    EXPECT_EQ(QApplication::clipboard()->text(), remote(""));

    choose(rowCentre("dir"), "新建文件夹");
    ASSERT_NE(dialogField(), nullptr);
    EXPECT_EQ(dialogField()->placeholderText(), "文件夹名称");
    pressDialogButton("创建");
    EXPECT_TRUE(spinUntil([&] { return dialogField() == nullptr; })) << "an empty name closes";

    choose(rowCentre("b.txt"), "重命名");
    ASSERT_NE(dialogField(), nullptr);
    // The old name is a placeholder and not text, so pressing OK now submits an empty name.
    EXPECT_EQ(dialogField()->placeholderText(), "b.txt");
    pressDialogButton("OK");
    // Lets a close that should not happen take effect before the dialog is looked for.
    QCoreApplication::processEvents();
    EXPECT_NE(dialogField(), nullptr) << "an empty name keeps the dialog";
    QTest::keyClicks(dialogField(), "c.txt");
    pressDialogButton("OK");
    ASSERT_TRUE(spinUntil([&] { return dialogField() == nullptr; }));
    // Checked without waiting, so the rename must have reached the disk by the time the dialog is
    // gone.
    EXPECT_TRUE(std::filesystem::exists(remoteRoot + "/c.txt"));

    clock->advance(1s);
    // The row for c.txt must be there before choose() can find its position.
    ASSERT_TRUE(listed());
    choose(rowCentre("c.txt"), "删除");
    // This dialog asks a question and is recognised by its label, not by the text field that the
    // other two have.
    ASSERT_TRUE(spinUntil([&] { return window->findChild<QLabel*>("sftpDialogText") != nullptr; }));
    EXPECT_EQ(window->findChild<QLabel*>("sftpDialogText")->text(),
              "是否确定删除文件:" + remote("c.txt"));
    pressDialogButton("确定");
    ASSERT_TRUE(spinUntil([&] { return !std::filesystem::exists(remoteRoot + "/c.txt"); }));
}

// Each dropped file holds its own name as content, so reading the remote copy shows both that it
// arrived and that the two were not mixed up.
TEST_F(SftpPanel, DroppedFilesUploadOnceEachAndTheTransferPanelSlidesIn) {
    const QString root = QString::fromStdString(testing_support::testRoot().string());
    const auto drop = [&](const QString& name) {
        ssh_test::writeFile((root + "/" + name).toStdString(), name.toStdString());
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(root + "/" + name)});
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // sendEvent() delivers directly and returns after the handler. That is why the events and
        // the mime data can live on the stack of this lambda.
        QCoreApplication::sendEvent(widget, &enter);
        QDropEvent dropped(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &dropped);
    };
    drop("a.txt");
    drop("z.txt");
    ASSERT_TRUE(spinUntil([&] {
        const auto& tasks = logic->state->fileTasks;
        // The count must be exactly 2: a drop that started two uploads would leave more tasks and
        // let the wait run out.
        return tasks.size() == 2 && tasks.at(0)->isFinished() && tasks.at(1)->isFinished();
    }));
    EXPECT_EQ(ssh_test::readFile(remoteRoot + "/a.txt"), "a.txt");
    EXPECT_EQ(ssh_test::readFile(remoteRoot + "/z.txt"), "z.txt");

    auto* badge = widget->findChild<QLabel*>("sftpTransferBadge");
    EXPECT_FALSE(badge->isVisible()) << "nothing unfinished";
    auto* panel = widget->transferPanel();
    EXPECT_FALSE(panel->isVisible());
    widget->state().showTransfers.set(true);
    ASSERT_TRUE(spinUntil([&] {
        // The panel can be visible while it is still sliding, so its lower edge must also have
        // reached the widget's before the size is checked.
        return panel->isVisible() && panel->geometry().bottom() == widget->rect().bottom();
    }));
    EXPECT_EQ(panel->height(), TransferPanel::kHeight);
    EXPECT_EQ(panel->findChild<QLabel*>("transferCount")->text(), "当前任务数量: 2");
    EXPECT_EQ(panel->findChildren<QWidget*>("transferRow").size(), 2);
}

// A failed transfer's row shows the failed mark and, on the row itself, the reason made
// from the failure's kind and the file's name, an upload's as a download's; an upload's
// pause button gives way to it.
TEST_F(SftpPanel, AFailedUploadOrDownloadRowShowsTheFailedMark) {
    const QString folder = QString::fromStdString(testing_support::testRoot().string()) + "/dir";
    QDir().mkpath(folder);
    // A folder is not a file that can be uploaded, so this fails on the local side, while the
    // download below fails on the server because nothing there has that name.
    widget->state().upLoadFiles({folder});
    widget->state().downloadEntry("missing.bin", false);
    ASSERT_TRUE(spinUntil([&] {
        const auto& tasks = logic->state->fileTasks;
        return tasks.size() == 2 && !tasks.at(0)->failure().isEmpty() &&
               !tasks.at(1)->failure().isEmpty();
    }));
    auto* panel = widget->transferPanel();
    widget->state().showTransfers.set(true);
    ASSERT_TRUE(spinUntil([&] { return panel->isVisible(); }));
    const QList<QWidget*> rows = panel->findChildren<QWidget*>("transferRow");
    ASSERT_EQ(rows.size(), 2);
    // Compared as beginnings. The upload's text is known in full, but the download's stops at the
    // opening bracket because what follows is not fixed here.
    const QString reasons[] = {"dir：本地文件无法读写（不是文件: " + folder + "）",
                               "missing.bin：服务器拒绝了传输（"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "upload" : "download");
        // Row i is taken to belong to task i: the upload was started first and is 0, the download
        // is 1.
        const auto task = logic->state->fileTasks.at(i);
        auto* failed = rows[i]->findChild<QLabel*>("transferFailed");
        ASSERT_NE(failed, nullptr);
        ASSERT_TRUE(spinUntil([&] { return failed->isVisible(); }));
        EXPECT_EQ(shownToolTip(failed->toolTip()), task->failure());
        auto* reason = rows[i]->findChild<QLabel*>("transferFailure");
        ASSERT_NE(reason, nullptr);
        EXPECT_TRUE(reason->isVisible());
        EXPECT_EQ(reason->text(), task->failure());
        EXPECT_TRUE(task->failure().startsWith(reasons[i])) << task->failure().toStdString();
        EXPECT_EQ(task->failureKind(),
                  i == 0 ? TransferFailure::LocalFile : TransferFailure::ServerRefused);
    }
    auto* pause = rows[0]->findChild<QToolButton*>("transferPause");
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->isVisible());
}

// Names a server's user chose, listed by the real server: markup stays characters in the
// row and its tooltip, a mark that reverses what follows and a line feed show as what they
// are, a copied path runs no command when pasted, and the downloads are named without them.
TEST_F(SftpPanel, HostileNamesShowWhatTheyAreAndTheirCopiesAreNamedWithoutTheirControls) {
    // One file in three forms: the raw name on the server, the text expected in row, tooltip and
    // copied path, and the name of the downloaded file.
    struct Case {
        std::string remoteName;
        QString shown;
        QString localName;
    };
    const QList<Case> cases = {
        {"<b>bold<img src=x width=1500 height=900>.txt",
         "<b>bold<img src=x width=1500 height=900>.txt",
         "_b_bold_img src=x width=1500 height=900_.txt"},
        {"report\u202Efdp.sh", "report<U+202E>fdp.sh", "report_fdp.sh"},
        {"two\nlines.txt", "two\\x0alines.txt", "two_lines.txt"},
        {"bell\a\x1b]0;title\x07.txt", "bell\\x07\\x1b]0;title\\x07.txt", "bell_]0;title_.txt"},
    };
    for (const Case& c : cases) {
        putRemote(c.remoteName, "x");
    }
    clock->advance(1s);
    widget->state().refreshFiles();
    ASSERT_TRUE(listed());
    FileListView* list = widget->fileList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        // names() holds the raw names, so the row is found by the server's name while the model's
        // display text is the escaped one.
        const qsizetype row = names().indexOf(QString::fromStdString(c.remoteName));
        ASSERT_GE(row, 0);
        const QModelIndex index = list->model()->index(int(row), 0);
        EXPECT_EQ(index.data(Qt::DisplayRole).toString(), c.shown);
        EXPECT_EQ(shownToolTip(index.data(Qt::ToolTipRole).toString()), c.shown);

        choose(list->rowRect(int(row)).center(), "复制文件路径");
        EXPECT_EQ(QApplication::clipboard()->text(), remote("") + "/" + c.shown);
        // The download is asked for by the raw name, the one the file has on the server.
        widget->state().downloadEntry(QString::fromStdString(c.remoteName), false);
    }
    ASSERT_TRUE(spinUntil([&] {
        // One copy of the list serves both checks. The size matters because all_of is true for an
        // empty list.
        const QList<std::shared_ptr<FileManager>> tasks = logic->state->fileTasks.get();
        return tasks.size() == cases.size() &&
               std::all_of(tasks.begin(), tasks.end(),
                           [](const auto& t) { return t->isFinished(); });
    }));
    QStringList localNames;
    for (const Case& c : cases) {
        localNames.append(c.localName);
    }
    // entryList() returns sorted names, so the expected ones are sorted too. Equality also rules
    // out additional visible files in the folder.
    localNames.sort();
    EXPECT_EQ(QDir(downloads).entryList(QDir::Files, QDir::Name), localNames);

    widget->state().showTransfers.set(true);
    ASSERT_TRUE(spinUntil([&] { return widget->transferPanel()->isVisible(); }));
    for (QWidget* row : widget->transferPanel()->findChildren<QWidget*>("transferRow")) {
        auto* name = row->findChild<QLabel*>("transferName");
        EXPECT_TRUE(localNames.contains(name->text())) << name->text().toStdString();
        EXPECT_EQ(shownToolTip(name->toolTip()), name->text());
    }
}

}  // namespace
