/*
 * Delivers Qt events as usual, but turns an escaping exception into an error report.
 */
#include "core/common/korvane_application.h"

#include "common/error_route.h"

#include <exception>

KorvaneApplication::KorvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KorvaneApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        reportFrameworkError(QString::fromUtf8(error.what()));
    } catch (...) {
        reportFrameworkError(QStringLiteral("unknown exception"));
    }
    // Reached only after a caught exception: the event counts as not handled.
    return false;
}
