// The program as it starts, with a line protocol on standard
// input for the window tests: "theme <n>" sets the theme mode, "locate <text>" answers
// where the visible button with that text lies on the screen. Answers are lines that
// begin with "probe: ".
//
// "update <version> <notes>" offers a release on the update card ("\n" in the notes breaks
// the line).
//
// For the terminal pane: "term <address> <port> <user> <password>" stores a password host,
// opens a tab for it and shows the left pane in the terminal page's place ("probePane");
// "type <text>" types a line into that tab; "screen-has <text>" answers "yes" or "no" for
// the tab's buffer; "area <objectName>" answers "rect x y w h", the screen rectangle of
// that widget; "area-in <objectName> <text>" the part that shows of the button with that
// text inside it, or "none".
//
// For the local file editor: "edit <path>" opens it on the file through the feedback seam.
// For the hosts page: "group <id> <colour> <name>" and
// "host <id> <group id> [<user>@]<address>[:<port>] <name>" store a host group or a host (as
// the host editor would) and answer "ok" once stored; "cell <row> <column>" answers
// "rect x y w h" for that cell of the hosts table.

#include "common/async_task.h"
#include "common/console.h"
#include "common/error_route.h"
#include "common/ui_feedback.h"
#include "core/common/instance_registry.h"
#include "core/common/korvane_application.h"
#include "core/common/theme/main_theme_model.h"
#include "core/index/index_logic.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "core/term/term_logic.h"
#include "core/term/terminal_text.h"
#include "view/desktop/home/home_page.h"
#include "view/desktop/hosts/hosts_table_view.h"
#include "view/desktop/my_app.h"
#include "view/desktop/start_up.h"
#include "view/desktop/term/term_actions.h"

#include "vantle/terminal.h"

#include <QFile>
#include <QPushButton>
#include <QSocketNotifier>
#include <QVBoxLayout>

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

void area(QWidget* window, const QString& name) {
    QWidget* widget = window->findChild<QWidget*>(name);
    if (widget == nullptr || !widget->isVisible()) {
        answer(QStringLiteral("none"));
        return;
    }
    answerRect(widget, widget->rect());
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

QCoro::Task<> connectHost(std::shared_ptr<HostModel> host) {
    const auto hosts = InstanceRegistry::findOrPut<HostServiceLogic>();
    co_await hosts->addHost(host);
    co_await InstanceRegistry::findOrPut<TermLogic>()->createTerm(hosts->getHostById(host->id),
                                                                  PaneSide::Left);
}

void openTerm(QWidget* window, const QStringList& words) {
    auto host = std::make_shared<HostModel>(
        QStringLiteral("probe"), words.value(1), words.value(2).toLongLong(),
        QStringLiteral("default"), words.value(3), words.value(4), QStringLiteral("probe"),
        std::nullopt, LoginKind::Password, QStringLiteral("utf-8"));
    runDetached(connectHost(host));
    InstanceRegistry::findOrPut<IndexLogic>()->navigate(QStringLiteral("/term"));
    QWidget* page = window->findChild<QWidget*>(QStringLiteral("term_page"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pane = new TermActions(0, page);
    pane->setObjectName(QStringLiteral("probePane"));
    layout->addWidget(pane);
    answer(QStringLiteral("ok"));
}

std::shared_ptr<TermModel> leftTab() {
    return InstanceRegistry::findOrPut<TermLogic>()->state->currentTab(0);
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
            openTerm(startUp.root()->homePage(), line.split(' '));
        } else if (line.startsWith(QStringLiteral("type "))) {
            if (const auto tab = leftTab()) {
                tab->terminal->textInput(toTerminalText(line.section(' ', 1) + '\r'));
            }
            answer(QStringLiteral("ok"));
        } else if (line.startsWith(QStringLiteral("screen-has "))) {
            const auto tab = leftTab();
            const bool has =
                tab && fromTerminalText(tab->terminal->buffer().getText()).contains(line.mid(11));
            answer(has ? QStringLiteral("yes") : QStringLiteral("no"));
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
        } else if (startUp.root() != nullptr && line.startsWith(QStringLiteral("cell "))) {
            cell(startUp.root()->homePage(), line.section(' ', 1, 1).toInt(),
                 line.section(' ', 2, 2).toInt());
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
