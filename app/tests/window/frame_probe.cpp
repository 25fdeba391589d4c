// The program as it starts, with a line protocol on standard
// input for the window tests: "theme <n>" sets the theme mode, "locate <text>" answers
// where the visible button with that text lies on the screen. Answers are lines that
// begin with "probe: ".

#include "common/async_task.h"
#include "common/console.h"
#include "common/error_route.h"
#include "core/common/korvane_application.h"
#include "core/common/theme/main_theme_model.h"
#include "view/desktop/home/home_page.h"
#include "view/desktop/my_app.h"
#include "view/desktop/start_up.h"

#include <QFile>
#include <QPushButton>
#include <QSocketNotifier>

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
