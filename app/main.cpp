#include "core/common/async_task.h"
#include "core/common/error_route.h"
#include "core/common/korvane_application.h"
#include "core/storage/error_log.h"
#include "view/desktop/home/home_page.h"

#include <QScreen>

namespace {

constexpr QSize kWindowSize(1300, 800);
constexpr QSize kMinimumWindowSize(1200, 800);

void showMainWindow(HomePage& window) {
    window.setWindowTitle(QStringLiteral("Korvane"));
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.setMinimumSize(kMinimumWindowSize);
    window.resize(kWindowSize);
    if (const QScreen* screen = window.screen()) {
        QRect frame(QPoint(), kWindowSize);
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace

int main(int argc, char** argv) {
    installFrameworkMessageHandler();
    setErrorLogWriter([](const QString& entry) { runDetached(logErrorToFile(entry)); });
    KorvaneApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Korvane"));
    HomePage window;
    showMainWindow(window);
    return application.exec();
}
