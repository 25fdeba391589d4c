#include "common/async_task.h"
#include "common/error_route.h"
#include "core/common/korvane_application.h"
#include "core/storage/error_log.h"
#include "platform/startup/no_core_dumps.h"
#include "platform/startup/tuned_copies.h"
#include "view/desktop/start_up.h"

int main(int argc, char** argv) {
    relaunchWithTunedCopies(argv);
    forbidCoreDumps();
    installFrameworkMessageHandler();
    setErrorLogWriter([](const QString& entry) { runDetached(logErrorToFile(entry)); });
    KorvaneApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Korvane"));
    // Every failure of the start and of the work it starts reaches the uncaught-error route.
    StartUp startUp;
    runDetached(startUp.run());
    return application.exec();
}
