// The status row of the left pane's current tab: its figures from the tab's monitor
// models, the port-forward icon from the host's saved rules, the edited-files menu, the
// reconnect button on a live tab, and the send-to-all box on live tabs of both panes.

#include "page_world.h"

#include "manual_timer_source.h"

#include "core/logic/forward/forward_service_logic.h"
#include "core/term/forward/forward_error.h"
#include "core/term/term_model.h"
#include "platform/ssh/ssh_client.h"
#include "view/common/indicators/breathing_icon.h"
#include "view/desktop/configs/widget/highlight_settings_page.h"
#include "view/desktop/term/forward/tunnel_widget.h"
#include "view/desktop/term/status/expandable_input_box.h"
#include "view/desktop/term/status/supervisory_control.h"
#include "view/desktop/term/term_page.h"

#include "vantle/terminal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

using StatusRow = PageWorld;

QString shown(const SupervisoryControl& row, const char* name) {
    auto* label = row.findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<none>");
}

// The order of the expected lists below: processor, memory, disk, upload, download.
QStringList figures(const SupervisoryControl& row) {
    return {shown(row, "statusCpu"), shown(row, "statusMemory"), shown(row, "statusDisk"),
            shown(row, "statusUpload"), shown(row, "statusDownload")};
}

// The byte counters are set to zero because the rates shown come from the history alone. An
// interface may lack a name, which one of the cases below relies on.
NetworkStat interfaceStat(std::optional<QString> name, QList<NetworkRate> history) {
    NetworkStat stat;
    stat.interface = std::move(name);
    stat.rxBytes = 0;
    stat.txBytes = 0;
    stat.history = std::move(history);
    return stat;
}

// A file that does not exist yet gives an empty list, so the function can be polled before the
// first shell has written anything.
std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST_F(StatusRow, TheFiguresShowWhatTheTabsModelsHold) {
    const auto tab = refusedTab();
    showPage();
    SupervisoryControl* row = page()->statusRow();
    ASSERT_NE(row, nullptr);
    // Without data, processor and disk show a dash, while memory and the rates show a zero with
    // their unit.
    EXPECT_EQ(figures(*row), QStringList({"-", "0 %", "-", "0 B/s", "0 B/s"})) << "before data";

    // The cases run in order on one and the same tab, and each sets only some of the models.
    // Figures that a case does not touch carry over from the one before, so rows cannot be moved
    // or left out without adjusting those after them.
    struct Case {
        const char* what;
        std::function<void(TermModel&)> fill;
        QStringList expected;
    };
    const Case cases[] = {
        {"cpu and memory",
         [](TermModel& t) {
             // The first entry stands for the whole processor and is the one shown. The second,
             // with its 90, is there to be ignored, so the figure is "37%".
             CpuData all;
             all.name = "cpu";
             all.total = 37;
             CpuData core;
             core.total = 90;
             t.cpuReport.set(CpuReport{{all, core}});
             // The first number is the total and the third the used amount: 2,000,000 of 8,000,000
             // is "25 %".
             t.memoryModel.set(MemoryModel{8'000'000, 0, 2'000'000, 0, 0, 0, 0, {}});
         },
         {"37%", "25 %", "-", "0 B/s", "0 B/s"}},
        {"memory truncated, disk as reported",
         [](TermModel& t) {
             // 2 of 3 is 66.67 percent and shows as "66 %", so the figure is cut off and not
             // rounded.
             t.memoryModel.set(MemoryModel{3, 0, 2, 0, 0, 0, 0, {}});
             // The disk figure is the text of the first file system, taken over unchanged and
             // therefore without a space before the percent sign. The second one, at 90%, is
             // ignored.
             FileSystemInfo root;
             root.percent = "27%";
             FileSystemInfo other;
             other.percent = "90%";
             t.fileSystemData.set(FileSystemData{{root, other}});
         },
         {"37%", "66 %", "27%", "0 B/s", "0 B/s"}},
        {"memory without a total or a used amount",
         [](TermModel& t) {
             // A total of 0 must not be divided by; the row shows "0 %" although 5 is in use.
             t.memoryModel.set(MemoryModel{0, 0, 5, 0, 0, 0, 0, {}});
         },
         {"37%", "0 %", "27%", "0 B/s", "0 B/s"}},
        {"memory with none used",
         [](TermModel& t) {
             // Here the total is fine but the used amount is not known, which also shows as "0 %".
             t.memoryModel.set(MemoryModel{100, 0, std::nullopt, 0, 0, 0, 0, {}});
         },
         {"37%", "0 %", "27%", "0 B/s", "0 B/s"}},
        {"rates of the first named interface's last measurement",
         [](TermModel& t) {
             // The first interface has no name and is passed over, and "lo" comes too late. From
             // "eth0" only the last pair counts. Its first number is received: 2048.9 / 1024 is
             // "2.00 KB/s" of download. Its second is sent: 1536.7 / 1024 is "1.50 KB/s" of
             // upload.
             t.networkStatModel.set(
                 NetworkStatModel{{interfaceStat(std::nullopt, {{9999, 9999}}),
                                   interfaceStat("eth0", {{100, 100}, {2048.9, 1536.7}}),
                                   interfaceStat("lo", {{1, 1}})}});
         },
         {"37%", "0 %", "27%", "1.50 KB/s", "2.00 KB/s"}},
        {"a named interface without a measurement",
         [](TermModel& t) {
             // With an empty history there is no last pair to read. The rates go back to zero
             // instead of keeping the values of the case before.
             t.networkStatModel.set(NetworkStatModel{{interfaceStat("eth0", {})}});
         },
         {"37%", "0 %", "27%", "0 B/s", "0 B/s"}},
        {"large rates",
         [](TermModel& t) {
             // 3.5 * 1024 * 1024 * 1024 received is exactly "3.50 GB/s". The 1023.99 sent is still
             // below 1024, so it stays in bytes, where the fraction is dropped: "1023 B/s".
             t.networkStatModel.set(
                 NetworkStatModel{{interfaceStat("eth0", {{3.5 * 1024 * 1024 * 1024, 1023.99}})}});
         },
         {"37%", "0 %", "27%", "1023 B/s", "3.50 GB/s"}},
        {"no cpu lines, no disks",
         [](TermModel& t) {
             // Reports that arrive but are empty bring back the dashes of the start. The rates
             // stay as they were, since this case leaves the network model alone.
             t.cpuReport.set(CpuReport{});
             t.fileSystemData.set(FileSystemData{});
         },
         {"-", "0 %", "-", "1023 B/s", "3.50 GB/s"}},
    };
    for (const Case& c : cases) {
        // The labels are read straight after the models are set, with no wait between, so the row
        // has to follow a change at once.
        c.fill(*tab);
        EXPECT_EQ(figures(*row), c.expected) << c.what;
    }
    for (const char* name : {"statusUpload", "statusDownload"}) {
        // A minimum width and right alignment keep a rate in its place while its number of digits
        // changes.
        EXPECT_GE(row->findChild<QLabel*>(name)->width(), 70) << name;
        EXPECT_TRUE(row->findChild<QLabel*>(name)->alignment() & Qt::AlignRight) << name;
    }
    // The row packs against the right edge.
    EXPECT_LE(row->width() - row->findChild<QLabel*>("statusDownload")->geometry().right(), 12);
}

TEST_F(StatusRow, TheButtonsCarryTheirTooltipsAndOpenThePanelsTheyName) {
    const auto tab = refusedTab();
    showPage();
    SupervisoryControl* row = page()->statusRow();
    const std::pair<const char*, const char*> tips[] = {
        {"statusForward", "SSH隧道"},          {"statusHighlight", "自定义高亮"},
        {"statusQuickCommand", "快捷命令"},    {"statusShortcuts", "快捷键"},
        {"statusReconnect", "重连终端"},       {"statusDiskArea", "文件管理"},
        {"sendAllIcon", "发送命令到所有终端"},
    };
    for (const auto& [name, tip] : tips) {
        auto* widget = row->findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->toolTip(), QString::fromUtf8(tip)) << name;
    }
    // Looks at direct children only, so that the icons and labels inside the two parts do not add
    // tooltips of their own to the list.
    QStringList partTips;
    for (QWidget* part : row->findChild<QWidget*>("statusCpuMemory")
                             ->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        partTips.append(part->toolTip());
    }
    EXPECT_EQ(partTips, QStringList({"Cpu数据", "内存数据"}));

    // Starts from a closed panel, so the width of 300 below can only come from the click.
    logic->state->rightPanelWidth.set(0);
    QTest::mouseClick(row->findChild<QWidget*>("statusCpuMemory"), Qt::LeftButton);
    EXPECT_EQ(logic->state->rightPanelType.get(), PanelKind::Monitor);
    EXPECT_EQ(logic->state->rightPanelWidth.get(), 300);
    QTest::mouseClick(row->findChild<QToolButton*>("statusQuickCommand"), Qt::LeftButton);
    // The panel still shows the monitor from the click before, so reaching QuickCommand proves
    // that this second click switched it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return logic->state->rightPanelType.get() == PanelKind::QuickCommand; }, 5000));

    // The light bulb opens the highlight rules' editor in a dialog 500 wide.
    const auto shownEditor = [] {
        // The dialog is not a child of the row, so the search goes through all widgets of the
        // application. Only a visible editor counts, because a closed one may exist for a while
        // longer.
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* editor = qobject_cast<HighlightSettingsPage*>(widget);
                editor != nullptr && editor->isVisible()) {
                return editor;
            }
        }
        // The cast gives both return statements the same type. With a bare nullptr the lambda's
        // return type could not be deduced.
        return static_cast<HighlightSettingsPage*>(nullptr);
    };
    EXPECT_EQ(shownEditor(), nullptr);
    QTest::mouseClick(row->findChild<QToolButton*>("statusHighlight"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownEditor() != nullptr; }, 5000));
    EXPECT_EQ(shownEditor()->parentWidget()->width(), 500) << "the dialog's panel";
    shownEditor()->close();
    // Waits until the editor is gone before the next icon is clicked, so that the two dialogs do
    // not overlap.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownEditor() == nullptr; }, 5000));

    // The tunnel icon opens the port-forward dialog of the tab the row belongs to.
    const auto shownTunnels = [] {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* tunnels = qobject_cast<TunnelWidget*>(widget);
                tunnels != nullptr && tunnels->isVisible()) {
                return tunnels;
            }
        }
        return static_cast<TunnelWidget*>(nullptr);
    };
    QTest::mouseClick(row->findChild<QWidget*>("statusForward"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTunnels() != nullptr; }, 5000));
    // Compares the tab itself and not just its host, since several tabs can be open on the same
    // host.
    EXPECT_EQ(shownTunnels()->tab, row->tab);
    shownTunnels()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTunnels() == nullptr; }, 5000));
}

TEST_F(StatusRow, TheForwardIconBreathesOnlyWhileARuleOfTheHostListens) {
    const auto tab = refusedTab();
    showPage();
    BreathingIcon* icon = page()->statusRow()->forwardIcon();
    QWidget* area = page()->statusRow()->findChild<QWidget*>("statusForward");
    EXPECT_FALSE(icon->settings().breathing);
    // Keeps its port occupied until the end of the test, so a rule on that port cannot listen.
    // Port 0 lets the system choose a free one.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    const QString takenPort = QString::number(taken.serverPort());
    // Lets the system pick a second port and gives it back when the probe goes out of scope. It
    // cannot be the same as the taken one, which is in use all the while.
    const QString freePort = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return QString::number(probe.serverPort());
    }();
    const auto forwards = InstanceRegistry::findOrPut<ForwardServiceLogic>();
    const auto rule = [](const QString& uuid, const QString& host, const QString& port) {
        return std::make_shared<ForwardModel>(uuid, "db", host, ForwardModel::kLocalForward,
                                              "127.0.0.1", port, "127.0.0.1", "3306");
    };
    // Saved, but not listening: the port is taken here.
    const auto busy = rule("busy", tab->host->id, takenPort);
    runTask(forwards->addForward(busy));
    // The rule was saved before, so the failed start does not remove it: the icon rests, but the
    // tooltip still lists the rule together with the reason.
    EXPECT_THROW(runTask(tab->startForward(busy)), ForwardError);
    EXPECT_FALSE(icon->settings().breathing) << "a rule that does not listen";
    EXPECT_TRUE(area->toolTip().startsWith("SSH隧道\n127.0.0.1:" + takenPort +
                                           " → 127.0.0.1:3306  未监听：Cannot listen on"))
        << area->toolTip().toStdString();

    const auto open = rule("open", tab->host->id, freePort);
    // Saving a rule and starting it are separate steps. It is the start that makes the icon
    // breathe.
    runTask(forwards->addForward(open));
    runTask(tab->startForward(open));
    EXPECT_TRUE(icon->settings().breathing);
    // The tooltip has a line for each rule in the order they were added, so the rule that listens
    // is looked for at the end, after the busy one.
    EXPECT_TRUE(area->toolTip().endsWith("127.0.0.1:" + freePort + " → 127.0.0.1:3306  监听中"))
        << area->toolTip().toStdString();

    tab->close();
    EXPECT_FALSE(icon->settings().breathing) << "the rules stopped with the tab";
    EXPECT_EQ(icon->currentColor(), icon->settings().restingColor);
    EXPECT_TRUE(area->toolTip().endsWith(" 已停止")) << area->toolTip().toStdString();
    // Closing the tab only stopped the rules; they are still saved for the host and have to be
    // deleted one by one.
    for (const char* uuid : {"busy", "open"}) {
        runTask(forwards->deleteForward(uuid));
    }
}

TEST_F(StatusRow, TheEditedFilesMenuOpensEachFileTheWayItWasOpened) {
    const auto tab = refusedTab();
    showPage();
    QWidget* files = page()->statusRow()->findChild<QWidget*>("statusEditedFiles");
    EXPECT_EQ(files->toolTip(), "当前暂无文件在编辑");
    EXPECT_FALSE(page()->statusRow()->editedFilesIcon()->settings().breathing);
    // With no files, a click must not open a menu. The events are processed before the check, so
    // that a menu opened with a delay would be seen.
    QTest::mousePress(files, Qt::LeftButton);
    QTest::mouseRelease(files, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownMenu(), nullptr) << "nothing to open";

    // The desktop's opener, as the first program of its name on PATH, records what it got.
    QTemporaryDir bin;
    const QString opened = bin.filePath("opened");
    QFile opener(bin.filePath("xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    // The script appends its first argument and a newline to the record file. QString::arg()
    // replaces "%1" with that file's path and leaves "%s" to the shell's printf, since only a
    // percent sign followed by a digit marks a place.
    opener.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(opened).toUtf8());
    // Closing writes out the buffered text, and the permissions then make the file a program that
    // can be found on PATH. Both have to be done before the menu starts it.
    opener.close();
    opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The test's folder goes in front of the old PATH, not in its place, so that other programs
    // are still found. The saved value is put back once the opener has run.
    qputenv("PATH", bin.path().toUtf8() + ":" + path);

    // The mode records how the file was opened: 0 hands it to the desktop's opener, 1 opens it in
    // the internal editor.
    const auto watched = [](const QString& local, int64_t mode) {
        auto file = std::make_shared<WatchFiles>();
        file->remotePath = "/srv/" + QFileInfo(local).fileName();
        file->localPath = local;
        file->mode = mode;
        return file;
    };
    // The space in the name shows whether the path reaches the opener as one argument. The script
    // records only "$1", so a path split at the space would come out short.
    const QString desktopFile = bin.filePath("report 1.txt");
    logic->state->watchFiles.append(watched(desktopFile, 0));
    logic->state->watchFiles.append(watched(bin.filePath("main.py"), 1));
    EXPECT_EQ(files->toolTip(), "文本编辑器");
    EXPECT_FALSE(page()->statusRow()->editedFilesIcon()->settings().breathing) << "never";

    QTest::mousePress(files, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return shownMenu() != nullptr; }, 5000));
    QMenu* menu = shownMenu();
    QStringList names;
    for (QAction* action : menu->actions()) {
        names.append(action->text());
    }
    EXPECT_EQ(names, QStringList({"report 1.txt", "main.py"}));
    // Hung above the pointer.
    EXPECT_LT(menu->geometry().top(), files->mapToGlobal(QPoint()).y());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                      menu->actionGeometry(menu->actions().first()).center());
    // The opener runs as a separate process, so its record appears some time after the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(opened); }, 10000));
    QFile record(opened);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(record.readAll()), desktopFile + "\n");
    qputenv("PATH", path);

    // A file edited in the internal editor opens there again.
    ASSERT_TRUE(QTest::qWaitFor([] { return shownMenu() == nullptr; }, 5000));
    QTest::mousePress(files, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return shownMenu() != nullptr; }, 5000));
    QTest::mouseClick(shownMenu(), Qt::LeftButton, Qt::NoModifier,
                      shownMenu()->actionGeometry(shownMenu()->actions().last()).center());
    ASSERT_EQ(feedback->recorded("termEditor").size(), 1);
    EXPECT_EQ(feedback->recorded("termEditor").first().text, bin.filePath("main.py"));
    // The record still holds one path and one newline, so the second file did not go through the
    // opener as well.
    EXPECT_EQ(QFile(opened).size(), desktopFile.toUtf8().size() + 1) << "not the opener";
}

TEST_F(StatusRow, ReconnectAfterTheServerDroppedTheSessionBringsAPromptBack) {
    const auto tab = open(passwordHost("reconnect"));
    ASSERT_TRUE(waitForPrompt(*tab));
    showPage();
    // Output the old session surely showed: the echo of the kill below may die with it.
    ASSERT_TRUE(runShows(*tab, QStringLiteral("echo BEFORE_$((1+1))"), QStringLiteral("BEFORE_2")));
    // The shell's parent is the server's process of this one connection.
    typeLine(*tab, QStringLiteral("kill -KILL $PPID"));
    // The client may be gone altogether or still exist without a connection; both mean that the
    // tab has noticed the drop.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !tab->sshClient || !tab->sshClient->isConnected(); }, 30000));
    QTest::mouseClick(page()->statusRow()->findChild<QToolButton*>("statusReconnect"),
                      Qt::LeftButton);
    // The old prompt stays on the screen until the new shell is joined to it, which clears it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen(*tab).contains("BEFORE_2"); }, 30000))
        << "the screen starts again";
    // This wait works only after the one above. While the old screen was still there, its old
    // prompt would have satisfied it at once.
    ASSERT_TRUE(waitForPrompt(*tab)) << screen(*tab).toStdString();
    // The shell has to work out $((40+2)). The typed line itself does not contain "BACK_42", so
    // its echo cannot be mistaken for the answer.
    EXPECT_TRUE(runShows(*tab, QStringLiteral("echo BACK_$((40+2))"), QStringLiteral("BACK_42")))
        << screen(*tab).toStdString();
    EXPECT_EQ(tab->status.get(), TermStatus::Connected);
}

TEST_F(StatusRow, SendToAllRunsTheCommandOnceInEveryTabOfBothPanes) {
    const auto host = passwordHost("send");
    // Three tabs on one host, two on the left and one on the right. The row belongs to the left
    // pane, so the right tab shows that a send reaches beyond it, and the left tab that is not
    // current shows that it reaches background tabs.
    const auto left1 = open(host);
    const auto left2 = open(host);
    const auto right = open(host, PaneSide::Right);
    for (const auto& tab : {left1, left2, right}) {
        ASSERT_TRUE(waitForPrompt(*tab));
        // bash has switched bracketed paste on at its prompt.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tab->terminal->bracketedPasteMode(); }, 10000));
    }
    showPage();
    // The shells write this file and the test reads it directly. They append to it, so one left
    // over from an earlier run has to be removed first.
    const std::string file = remoteFile("send_all");
    std::remove(file.c_str());

    ExpandableInputBox* box = page()->statusRow()->inputBox();
    EXPECT_FALSE(box->isExpanded());
    EXPECT_EQ(box->width(), ExpandableInputBox::kFoldedWidth);
    QTest::mouseClick(box->findChild<QToolButton*>("sendAllIcon"), Qt::LeftButton);
    EXPECT_TRUE(box->isExpanded());
    // The box counts as expanded at once, but its width gets there gradually and needs a wait.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return box->width() == ExpandableInputBox::kExpandedWidth; }, 5000));
    EXPECT_TRUE(box->field()->hasFocus());
    EXPECT_EQ(box->field()->placeholderText(), "在此处输入命令将发送到所有活动终端");

    // Each shell puts its own process id in place of $$. The lines therefore tell not only how
    // often the command ran but also in how many different shells.
    QTest::keyClicks(box->field(), QString::fromStdString("echo $$ >> " + file));
    QTest::keyClick(box->field(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return linesOf(file).size() >= 3; }, 30000));
    // Three lines are enough to end the wait above. The pause gives a command sent twice the time
    // to add a fourth line before they are counted.
    QTest::qWait(300);
    const std::vector<std::string> lines = linesOf(file);
    EXPECT_EQ(lines.size(), 3u) << "one line per tab";
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), 3u) << "three shells";
    // The field is emptied a moment after the send, not with the key press, and then keeps the
    // focus for the next command.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->field()->text().isEmpty(); }, 5000));
    EXPECT_TRUE(box->isExpanded());
    EXPECT_TRUE(box->field()->hasFocus());
    std::remove(file.c_str());

    // Leaving the field with text keeps the box open; leaving it empty folds it.
    QTest::keyClicks(box->field(), "draft");
    // Moves the focus into the left terminal, as a click beside the box would. The events are
    // processed before the check so that a delayed fold would show.
    page()->findChild<QWidget*>("termBody:0")->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(box->isExpanded());
    box->field()->setFocus();
    // Emptied while the field still has the focus, so the fold that follows comes from leaving it
    // and not from clearing it.
    box->field()->clear();
    page()->findChild<QWidget*>("termBody:0")->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(box->isExpanded());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return box->width() == ExpandableInputBox::kFoldedWidth; }, 5000));
}

TEST_F(StatusRow, TheFieldEmptiesAHundredMillisecondsAfterASendAlsoWithoutTabs) {
    // The manual clock has to be installed before the box is used, so that the delay after the
    // send runs on it and the test can stop just short of its end.
    auto clock = std::make_shared<ManualTimerSource>();
    TimerSource::install(clock);
    // A bare window with nothing but the box: there is no page and no tab that could receive the
    // command.
    window = std::make_unique<QWidget>();
    window->resize(600, 100);
    auto* box = new ExpandableInputBox(window.get());
    window->show();
    window->activateWindow();
    // A field gets the keyboard focus only in an active window, and the keystrokes below depend on
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->field()->hasFocus());
    QTest::keyClicks(box->field(), "uptime");
    QTest::keyClick(box->field(), Qt::Key_Return);
    clock->advance(std::chrono::milliseconds(99));
    EXPECT_EQ(box->field()->text(), "uptime");
    // Typed after 99 of the 100 milliseconds. It does not start the delay afresh, so one more
    // millisecond empties the whole field, the new text included.
    QTest::keyClicks(box->field(), " -p");
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(box->field()->text(), "") << "what was typed meanwhile goes too";
    EXPECT_TRUE(box->field()->hasFocus());
    // The box is destroyed while the manual clock is still installed. Only then is the clock taken
    // out, so that later tests do not run on it.
    window.reset();
    TimerSource::install(nullptr);
}

}  // namespace
