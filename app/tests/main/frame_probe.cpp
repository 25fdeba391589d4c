// The program as it starts, with a line protocol on standard
// input for the window tests: "theme <n>" sets the theme mode, "locate <text>" answers
// where the visible button with that text lies on the screen. Answers are lines that
// begin with "probe: ".
//
// "update <version> <notes>" offers a release on the update card ("\n" in the notes breaks
// the line).
//
// For the terminal page: "term <address> <port> <user> <password>" stores a password host,
// opens a tab for it in the left pane and shows the terminal page; "split" opens the left
// pane's current host again in the right pane; "type <text>" types a line into the left
// pane's current tab ("type-right <text>" the right one's); "screen-has <text>" answers
// "yes" or "no" for that tab's buffer ("screen-has-right" the right one's); "cells <pane>"
// answers "cells x y w h columns rows <masks>", where the screen's first cell lies on the
// screen, the cell size and a mark per cell of each row (rows joined by "|", see
// cell_dump.h); "area <objectName>" answers "rect x y w h", the screen rectangle of that
// widget; "area-in <objectName> <text>" the part that shows of the button with that text
// inside it, or "none"; "area-tool <objectName>" the first tool button inside that widget.
// "ask-password" opens the password dialog of a login; "panel <kind>" sets the kind of the
// side panel (0 the monitor).
//
// "toasts" answers how many toasts show; "focus" answers "focus <class> <objectName>" of the widget
// that has the keyboard; "field <objectName>" answers "text [<text>]" of that text field;
// "menu-item <key>" answers the screen rectangle of the side menu's item of that key;
// "menu-entry <text>" that of the entry with that text of the context menu that shows.
//
// For the local file editor: "edit <path>" opens it on the file through the feedback seam.
// For the hosts page: "group <id> <colour> <name>" and
// "host <id> <group id> [<user>@]<address>[:<port>] <name>" store a host group or a host (as
// the host editor would) and answer "ok" once stored; "password <id> <password>" stores that
// host's password; "cell <row> <column>" answers "rect x y w h" for that cell of the hosts
// table.
//
// For the port-forward dialog: "tunnel" stores a local and a remote rule of a host and opens
// the dialog of a tab of it.
//
// For the notes page: "notes <title>|<plain text>;..." stores those Markdown notes and
// shows the notes page; "note-markdown <source>" opens a new Markdown note with that source
// ("\n" in it for a line break); "note-rich" opens a new rich-text note, "note-text"
// answers "text [<plain text>]" of the open rich-text editor and "tool <name>" the screen
// rectangle of the visible tool button of that accessible name.
//
// For the quick commands: "command-group <id> <name>" and "command <id> <name> <code>" store
// a command group or a command of the root and answer "ok" once stored; "panel <kind>"
// opens the terminal page's side panel of that kind.
//
// For the AI assistant: "ask <text>" asks the text as the terminal does (the shared
// question set, then emptied again), which opens the AI panel.
//
// For the toolkit's own texts: "pick-file" opens the file picker of an upload; "dialog-texts"
// answers "texts <text>|<text>..." of the labels and buttons of the file picker that shows
// (or "none"); "field-menu" answers the entries of a text field's context menu the same way.
//
// "quit" ends the event loop, so that the program leaves by its own exit and the leak check
// runs at it.

#include "common/async_task.h"
#include "common/console.h"
#include "common/error_route.h"
#include "common/ui_feedback.h"
#include "core/common/instance_registry.h"
#include "core/common/korvane_application.h"
#include "core/common/theme/main_theme_model.h"
#include "core/index/index_logic.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/forward/forward_service_logic.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "core/logic/notes/notes_service_logic.h"
#include "core/logic/writes_under_way.h"
#include "core/model/fields/date_time_text.h"
#include "core/term/term_logic.h"
#include "core/term/terminal_text.h"
#include "platform/ssh/worker_threads.h"
#include "view/common/notices/toast_flat.h"
#include "view/desktop/ai/ai_logic.h"
#include "view/desktop/home/home_page.h"
#include "view/desktop/hosts/hosts_table_view.h"
#include "view/desktop/menu/menu_item.h"
#include "view/desktop/my_app.h"
#include "view/desktop/notes/notes_logic.h"
#include "view/desktop/start_up.h"
#include "view/desktop/term/forward/tunnel_widget.h"
#include "view/desktop/term/term_actions.h"
#include "view/desktop/term/term_widget.h"

#include "cell_dump.h"

#include "vantle/buffer.h"
#include "vantle/terminal.h"
#include "vantle/ui/terminal_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

void answer(const QString& text) {
    printLine(QStringLiteral("probe: ") + text);
}

void locate(QWidget* window, const QString& text) {
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text() == text) {
            const QPoint at = button->mapToGlobal(button->rect().center());
            answer(QStringLiteral("at %1 %2").arg(at.x()).arg(at.y()));
            return;
        }
    }
    answer(QStringLiteral("none"));
}

void answerRect(const QWidget* widget, const QRect& local) {
    const QPoint at = widget->mapToGlobal(local.topLeft());
    answer(QStringLiteral("rect %1 %2 %3 %4")
               .arg(at.x())
               .arg(at.y())
               .arg(local.width())
               .arg(local.height()));
}

// The first that shows of the widgets of that name: a page may keep hidden twins (the
// quick-connect list of the right pane while it is not split).
void area(QWidget* window, const QString& name) {
    for (QWidget* widget : window->findChildren<QWidget*>(name)) {
        if (widget->isVisible()) {
            answerRect(widget, widget->rect());
            return;
        }
    }
    answer(QStringLiteral("none"));
}

void areaIn(QWidget* window, const QString& name, const QString& text) {
    if (QWidget* holder = window->findChild<QWidget*>(name)) {
        for (QPushButton* button : holder->findChildren<QPushButton*>()) {
            const QRect shown = button->visibleRegion().boundingRect();
            if (button->isVisible() && button->text() == text && !shown.isEmpty()) {
                answerRect(button, shown);
                return;
            }
        }
    }
    answer(QStringLiteral("none"));
}

void cell(QWidget* window, int row, int column) {
    for (HostsTableView* table : window->findChildren<HostsTableView*>()) {
        if (table->isVisible()) {
            answerRect(table->viewport(), table->visualRect(table->model()->index(row, column)));
            return;
        }
    }
    answer(QStringLiteral("none"));
}

QCoro::Task<> storeGroup(QStringList words) {
    co_await InstanceRegistry::findOrPut<GroupServiceLogic>()->addGroup(
        std::make_shared<GroupModel>(words.value(1), words.mid(3).join(' '), words.value(2)));
    answer(QStringLiteral("ok"));
}

QCoro::Task<> storeHost(QStringList words) {
    QString address = words.value(3);
    QString user = QStringLiteral("root");
    if (address.contains(u'@')) {
        user = address.section(u'@', 0, 0);
        address = address.section(u'@', 1);
    }
    int port = 22;
    if (address.count(u':') == 1) {
        port = address.section(u':', 1).toInt();
        address = address.section(u':', 0, 0);
    }
    co_await InstanceRegistry::findOrPut<HostServiceLogic>()->addHost(std::make_shared<HostModel>(
        words.value(1), address, port, words.value(2), user, std::nullopt, words.mid(4).join(' '),
        std::nullopt, LoginKind::Password, QStringLiteral("utf-8")));
    answer(QStringLiteral("ok"));
}

QCoro::Task<> storePassword(QStringList words) {
    const auto hosts = InstanceRegistry::findOrPut<HostServiceLogic>();
    if (const std::shared_ptr<HostModel> host = hosts->getHostById(words.value(1))) {
        host->password = words.value(2);
        co_await hosts->updateHost(host);
    }
    answer(QStringLiteral("ok"));
}

QCoro::Task<> storeCommandGroup(QStringList words) {
    const auto commands = InstanceRegistry::findOrPut<CommandServiceLogic>();
    co_await commands->addCommandGroup(std::make_shared<CommandGroupModel>(
        words.value(1), words.mid(2).join(' '), QStringLiteral("2024-01-01 00:00:00")));
    answer(QStringLiteral("ok"));
}

QCoro::Task<> storeCommand(QStringList words) {
    const QString code = words.mid(3).join(' ');
    const auto commands = InstanceRegistry::findOrPut<CommandServiceLogic>();
    co_await commands->addCommand(std::make_shared<CommandModel>(
        words.value(1), words.value(2), code, CommandModel::parseCodeParams(code),
        QStringLiteral("2024-01-01 00:00:00")));
    co_await commands->fetchCommandByGroupId(kRootCommandGroupId);
    answer(QStringLiteral("ok"));
}

QCoro::Task<> connectHost(std::shared_ptr<HostModel> host) {
    const auto hosts = InstanceRegistry::findOrPut<HostServiceLogic>();
    co_await hosts->addHost(host);
    co_await InstanceRegistry::findOrPut<TermLogic>()->createTerm(hosts->getHostById(host->id),
                                                                  PaneSide::Left);
}

// Closes every tab as its close button would, then, once no tab is left, the tabs' SSH
// workers have ended and the record writes under way have landed (or after a generous
// limit), ends the process as the window's confirmed close does, so that the exit's leak
// check sees what closing the tabs left behind and not a write still waiting on a busy
// secret store. A tab still connecting when the quit came is closed once it is listed. That
// close also ends the requests in flight (the start's update check, slow to fail on a busy
// machine): a detached coroutine left waiting on a reply at exit holds the chain of its
// callers, and through them the application's services, in a cycle that nothing frees. Not
// quit(): that asks the window to close first, and the window asks the user.
bool closeEveryTab() {
    const auto logic = InstanceRegistry::findOrPut<TermLogic>();
    const QStringList ids = logic->state->leftTabs.keys() + logic->state->rightTabs.keys();
    for (const QString& id : ids) {
        logic->closeTerm(id);
    }
    return ids.isEmpty();
}

void quitAfterClosingTabs() {
    closeEveryTab();
    auto* timer = new QTimer(QCoreApplication::instance());
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(timer, &QTimer::timeout, [timer, waited] {
        const bool settled =
            closeEveryTab() && runningWorkerThreads() == 0 && WritesUnderWay::count() == 0;
        if (settled || waited->elapsed() > 20000) {
            timer->stop();
            delete waited;
            runDetached(endAfterLastSync());
        }
    });
    timer->start(50);
}

void openTerm(const QStringList& words) {
    auto host = std::make_shared<HostModel>(
        QStringLiteral("probe"), words.value(1), words.value(2).toLongLong(),
        QStringLiteral("default"), words.value(3), words.value(4), QStringLiteral("probe"),
        std::nullopt, LoginKind::Password, QStringLiteral("utf-8"));
    runDetached(connectHost(host));
    InstanceRegistry::findOrPut<IndexLogic>()->navigate(QStringLiteral("/term"));
    answer(QStringLiteral("ok"));
}

std::shared_ptr<TermModel> tabOf(int pane) {
    return InstanceRegistry::findOrPut<TermLogic>()->state->currentTab(pane);
}

void areaOfTool(QWidget* window, const QString& name) {
    QWidget* holder = window->findChild<QWidget*>(name);
    QToolButton* tool = holder ? holder->findChild<QToolButton*>() : nullptr;
    if (tool == nullptr || !tool->isVisible()) {
        answer(QStringLiteral("none"));
        return;
    }
    answerRect(tool, tool->rect());
}

void cells(QWidget* window, int pane) {
    auto* actions = window->findChild<TermActions*>(QStringLiteral("termBody:%1").arg(pane));
    const std::shared_ptr<TermModel> tab = tabOf(pane);
    if (actions == nullptr || actions->termWidget()->view() == nullptr || !tab) {
        answer(QStringLiteral("none"));
        return;
    }
    const vantle::TerminalView& view = *actions->termWidget()->view();
    const auto dump = vantle::screen_check::dumpCells(view, *tab->terminal);
    const QPointF origin = dump.origin + QPointF(view.window()->mapToGlobal(QPoint()));
    // Cells that are not looked at ('-'): one another widget covers (a toast, a dialog), and
    // the one below the cursor, whose outline ends on a fraction of a pixel and may reach
    // into that cell's first row of pixels.
    const QWidget* renderer = &view.renderTerminal();
    const vantle::Buffer& buffer = tab->terminal->buffer();
    const int cursorRow = buffer.absoluteCursorY() - buffer.scrollBack();
    QStringList masks;
    for (int row = 0; row < int(dump.masks.size()); ++row) {
        QString mask = QString::fromStdString(dump.masks[size_t(row)]);
        for (int column = 0; column < mask.size(); ++column) {
            const QPointF centre = dump.origin + QPointF((column + 0.5) * dump.cell.width(),
                                                         (row + 0.5) * dump.cell.height());
            if (view.window()->childAt(centre.toPoint()) != renderer ||
                (row == cursorRow + 1 && column == buffer.cursorX())) {
                mask[column] = '-';
            }
        }
        masks.append(mask);
    }
    answer(QStringLiteral("cells %1 %2 %3 %4 %5 %6 %7")
               .arg(origin.x(), 0, 'f', 4)
               .arg(origin.y(), 0, 'f', 4)
               .arg(dump.cell.width(), 0, 'f', 4)
               .arg(dump.cell.height(), 0, 'f', 4)
               .arg(dump.columns)
               .arg(dump.rows)
               .arg(masks.join('|')));
}

QCoro::Task<> askPassword() {
    const LoginPrompt prompt{QStringLiteral("要求密码"), QString(), QStringLiteral("Password"),
                             false, LoginPrompt::Method::Password};
    QCoro::Task<std::optional<QString>> asking = UiFeedback::current().askSecret(prompt);
    const std::optional<QString> typed = co_await std::move(asking);
    printLine(QStringLiteral("password: ") + typed.value_or(QString()));
}

QCoro::Task<> openTunnelDialog() {
    auto host = std::make_shared<HostModel>(
        QStringLiteral("probe-host"), QStringLiteral("127.0.0.1"), 22, QStringLiteral("default"),
        QStringLiteral("probe"), std::nullopt, QStringLiteral("probe"), std::nullopt,
        LoginKind::Password, QStringLiteral("utf-8"));
    const auto forwards = InstanceRegistry::findOrPut<ForwardServiceLogic>();
    co_await forwards->addForward(std::make_shared<ForwardModel>(
        QStringLiteral("probe-local"), QStringLiteral("db"), host->id, ForwardModel::kLocalForward,
        QStringLiteral("127.0.0.1"), QStringLiteral("3307"), QStringLiteral("127.0.0.1"),
        QStringLiteral("3306")));
    co_await forwards->addForward(std::make_shared<ForwardModel>(
        QStringLiteral("probe-remote"), QString(), host->id, ForwardModel::kRemoteForward,
        QStringLiteral("127.0.0.1"), QStringLiteral("8080"), QStringLiteral("0.0.0.0"),
        QStringLiteral("9090")));
    showTunnelDialog(std::make_shared<TermModel>(
        std::make_shared<vantle::Terminal>(TermModel::kMaxLines),
        std::make_shared<vantle::TerminalController>(), host, QStringLiteral("probe-tab")));
    answer(QStringLiteral("ok"));
}

QCoro::Task<> showNotes(QString list) {
    const auto notes = InstanceRegistry::findOrPut<NotesServiceLogic>();
    int number = 0;
    for (const QString& entry : list.split(';', Qt::SkipEmptyParts)) {
        const vesk::DateTime at = localNow();
        co_await notes->addNote(std::make_shared<NoteModel>(
            QStringLiteral("probe%1").arg(++number), entry.section('|', 0, 0), QString(), at, at,
            QString(), entry.section('|', 1), 0, 0, 1));
    }
    InstanceRegistry::findOrPut<IndexLogic>()->navigate(QStringLiteral("/note"));
    answer(QStringLiteral("ok"));
}

void areaOfNamedTool(QWidget* window, const QString& name) {
    for (QToolButton* tool : window->findChildren<QToolButton*>()) {
        if (tool->isVisible() && tool->accessibleName() == name) {
            answerRect(tool, tool->rect());
            return;
        }
    }
    answer(QStringLiteral("none"));
}

void areaOfMenuEntry(const QString& text) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* menu = qobject_cast<QMenu*>(top);
        if (menu == nullptr || !menu->isVisible()) {
            continue;
        }
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                answerRect(menu, menu->actionGeometry(action));
                return;
            }
        }
    }
    answer(QStringLiteral("none"));
}

QCoro::Task<> pickFile() {
    QCoro::Task<std::optional<QString>> picking = UiFeedback::current().askFile();
    const std::optional<QString> picked = co_await std::move(picking);
    printLine(QStringLiteral("picked: ") + picked.value_or(QString()));
}

void answerTexts(const QStringList& texts) {
    answer(QStringLiteral("texts ") + texts.join(u'|'));
}

void pickerTexts() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* picker = qobject_cast<QFileDialog*>(top);
        if (picker == nullptr || !picker->isVisible()) {
            continue;
        }
        QStringList texts;
        for (const QLabel* label : picker->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty()) {
                texts.append(label->text());
            }
        }
        for (const QPushButton* button : picker->findChildren<QPushButton*>()) {
            if (button->isVisible() && !button->text().isEmpty()) {
                texts.append(button->text());
            }
        }
        answerTexts(texts);
        return;
    }
    answer(QStringLiteral("none"));
}

void fieldMenuTexts() {
    QLineEdit field;
    field.setText(QStringLiteral("text"));
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            // Without the shortcut that follows a tab.
            texts.append(action->text().section(u'\t', 0, 0));
        }
    }
    answerTexts(texts);
}

void fieldText(QWidget* window, const QString& name) {
    auto* field = window->findChild<QLineEdit*>(name);
    answer(field ? QStringLiteral("text [%1]").arg(field->text()) : QStringLiteral("none"));
}

void areaOfMenuItem(QWidget* window, const QString& key) {
    for (MenuItem* item : window->findChildren<MenuItem*>()) {
        if (item->isVisible() && item->entry().key == key) {
            answerRect(item, item->rect());
            return;
        }
    }
    answer(QStringLiteral("none"));
}

void richNoteText(QWidget* window) {
    auto* editor = window->findChild<QTextEdit*>(QStringLiteral("noteEditor"));
    answer(editor ? QStringLiteral("text [%1]").arg(editor->toPlainText())
                  : QStringLiteral("none"));
}

void openMarkdownNote(QString source) {
    const auto logic = InstanceRegistry::findOrPut<NotesLogic>();
    const auto note = logic->createNewNote(1);
    note->content = source.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    logic->openEditor(note);
    answer(QStringLiteral("ok"));
}

}  // namespace

int main(int argc, char** argv) {
    installFrameworkMessageHandler();
    KorvaneApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Korvane"));
    StartUp startUp;
    runDetached(startUp.run());

    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        return 2;
    }
    QSocketNotifier commands(0, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        const QString line = QString::fromUtf8(input.readLine()).trimmed();
        if (line.isEmpty() && input.atEnd()) {
            commands.setEnabled(false);
        } else if (line.startsWith(QStringLiteral("theme "))) {
            mainThemeModel().set(line.section(' ', 1).toInt());
            answer(QStringLiteral("ok"));
        } else if (startUp.root() != nullptr && line.startsWith(QStringLiteral("term "))) {
            openTerm(line.split(' '));
        } else if (line == QStringLiteral("split")) {
            if (const auto tab = tabOf(0)) {
                InstanceRegistry::findOrPut<TermLogic>()->splitTerm(tab->id);
            }
            answer(QStringLiteral("ok"));
        } else if (line.startsWith(QStringLiteral("notes "))) {
            runDetached(showNotes(line.mid(6)));
        } else if (line.startsWith(QStringLiteral("note-markdown "))) {
            openMarkdownNote(line.mid(14));
        } else if (line == QStringLiteral("toasts")) {
            qsizetype shown = 0;
            for (const QWidget* widget : QApplication::allWidgets()) {
                shown += qobject_cast<const ToastFlat*>(widget) != nullptr && widget->isVisible();
            }
            answer(QString::number(shown));
        } else if (line == QStringLiteral("focus")) {
            const QWidget* focus = QApplication::focusWidget();
            answer(focus ? QStringLiteral("focus %1 %2")
                               .arg(QString::fromLatin1(focus->metaObject()->className()),
                                    focus->objectName())
                         : QStringLiteral("focus none"));
        } else if (line == QStringLiteral("note-rich")) {
            const auto logic = InstanceRegistry::findOrPut<NotesLogic>();
            InstanceRegistry::findOrPut<IndexLogic>()->navigate(QStringLiteral("/note"));
            logic->openEditor(logic->createNewNote(0));
            answer(QStringLiteral("ok"));
        } else if (startUp.root() != nullptr && line.startsWith(QStringLiteral("field "))) {
            fieldText(startUp.root()->homePage(), line.section(' ', 1));
        } else if (line == QStringLiteral("pick-file")) {
            runDetached(pickFile());
            answer(QStringLiteral("ok"));
        } else if (line == QStringLiteral("dialog-texts")) {
            pickerTexts();
        } else if (line == QStringLiteral("field-menu")) {
            fieldMenuTexts();
        } else if (line.startsWith(QStringLiteral("menu-entry "))) {
            areaOfMenuEntry(line.section(' ', 1));
        } else if (startUp.root() != nullptr && line.startsWith(QStringLiteral("menu-item "))) {
            areaOfMenuItem(startUp.root()->homePage(), line.section(' ', 1));
        } else if (startUp.root() != nullptr && line == QStringLiteral("note-text")) {
            richNoteText(startUp.root()->homePage());
        } else if (startUp.root() != nullptr && line.startsWith(QStringLiteral("tool "))) {
            areaOfNamedTool(startUp.root()->homePage(), line.section(' ', 1));
        } else if (line.startsWith(QStringLiteral("type "))) {
            if (const auto tab = tabOf(0)) {
                tab->terminal->textInput(toTerminalText(line.section(' ', 1) + '\r'));
            }
            answer(QStringLiteral("ok"));
        } else if (line.startsWith(QStringLiteral("type-right "))) {
            if (const auto tab = tabOf(1)) {
                tab->terminal->textInput(toTerminalText(line.section(' ', 1) + '\r'));
            }
            answer(QStringLiteral("ok"));
        } else if (line.startsWith(QStringLiteral("screen-has"))) {
            const auto tab = tabOf(line.startsWith(QStringLiteral("screen-has-right ")) ? 1 : 0);
            const bool has =
                tab &&
                fromTerminalText(tab->terminal->buffer().getText()).contains(line.section(' ', 1));
            answer(has ? QStringLiteral("yes") : QStringLiteral("no"));
        } else if (startUp.root() != nullptr && line.startsWith(QStringLiteral("cells "))) {
            cells(startUp.root()->homePage(), line.section(' ', 1).toInt());
        } else if (line.startsWith(QStringLiteral("panel "))) {
            InstanceRegistry::findOrPut<TermLogic>()->state->rightPanelType.set(
                PanelKind(line.section(' ', 1).toLongLong()));
            answer(QStringLiteral("ok"));
        } else if (line == QStringLiteral("ask-password")) {
            runDetached(askPassword());
            answer(QStringLiteral("ok"));
        } else if (startUp.root() != nullptr && line.startsWith(QStringLiteral("area-tool "))) {
            areaOfTool(startUp.root()->homePage(), line.section(' ', 1));
        } else if (startUp.root() != nullptr && line.startsWith(QStringLiteral("area "))) {
            area(startUp.root()->homePage(), line.section(' ', 1));
        } else if (startUp.root() != nullptr && line.startsWith(QStringLiteral("area-in "))) {
            areaIn(startUp.root()->homePage(), line.section(' ', 1, 1), line.section(' ', 2));
        } else if (line.startsWith(QStringLiteral("update "))) {
            UiFeedback::current().offerUpdate(
                {QStringLiteral("/nonexistent/setup.run"), line.section(' ', 1, 1).toLongLong(),
                 line.section(' ', 2).replace(QStringLiteral("\\n"), QStringLiteral("\n"))});
            answer(QStringLiteral("ok"));
        } else if (line.startsWith(QStringLiteral("edit "))) {
            UiFeedback::current().showTermEditor(line.section(' ', 1));
            answer(QStringLiteral("ok"));
        } else if (line.startsWith(QStringLiteral("group "))) {
            runDetached(storeGroup(line.split(' ')));
        } else if (line.startsWith(QStringLiteral("host "))) {
            runDetached(storeHost(line.split(' ')));
        } else if (line.startsWith(QStringLiteral("password "))) {
            runDetached(storePassword(line.split(' ')));
        } else if (line.startsWith(QStringLiteral("command-group "))) {
            runDetached(storeCommandGroup(line.split(' ')));
        } else if (line.startsWith(QStringLiteral("command "))) {
            runDetached(storeCommand(line.split(' ')));
        } else if (line.startsWith(QStringLiteral("panel "))) {
            InstanceRegistry::findOrPut<TermLogic>()->openRight(
                PanelKind(line.section(' ', 1).toInt()));
            answer(QStringLiteral("ok"));
        } else if (startUp.root() != nullptr && line.startsWith(QStringLiteral("cell "))) {
            cell(startUp.root()->homePage(), line.section(' ', 1, 1).toInt(),
                 line.section(' ', 2, 2).toInt());
        } else if (line == QStringLiteral("tunnel")) {
            runDetached(openTunnelDialog());
        } else if (line.startsWith(QStringLiteral("ask "))) {
            const auto ai = InstanceRegistry::findOrPut<AiLogic>();
            ai->state->question.set(line.section(' ', 1));
            ai->state->question.set(QString());
            answer(QStringLiteral("ok"));
        } else if (line == QStringLiteral("quit")) {
            commands.setEnabled(false);
            quitAfterClosingTabs();
        } else if (line.startsWith(QStringLiteral("locate "))) {
            if (startUp.root() == nullptr) {
                answer(QStringLiteral("none"));
            } else {
                locate(startUp.root()->homePage(), line.section(' ', 1));
            }
        }
    });
    return application.exec();
}
