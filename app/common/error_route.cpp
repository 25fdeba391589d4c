#include "common/error_route.h"

#include "common/console.h"
#include "common/visible_text.h"

#include <QtGlobal>

namespace {

ErrorLogWriter& logWriter() {
    static ErrorLogWriter writer;
    return writer;
}

QtMessageHandler previousHandler = nullptr;

QString traceOrNull(const QString& stack) {
    return stack.isEmpty() ? QStringLiteral("null") : stack;
}

void writeLog(const QString& label, const QString& error, const QString& stack) {
    if (logWriter()) {
        // The error often quotes a server; its controls are written out, so that it stays
        // one line of the log and a terminal showing the log obeys none of them.
        logWriter()(label + '\n' + visibleText(error) + '\n' + traceOrNull(stack));
    }
}

void frameworkMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    }
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        writeLog(kFrameworkErrorLabel, message, {});
    }
}

}  // namespace

void setErrorLogWriter(ErrorLogWriter writer) {
    logWriter() = std::move(writer);
}

void reportFrameworkError(const QString& error, const QString& stack) {
    printLine(kFrameworkErrorLabel + ' ' + error);
    writeLog(kFrameworkErrorLabel, error, stack);
}

void reportAsyncError(const QString& error, const QString& stack) {
    printLine(kAsyncErrorLabel + ' ' + error);
    printLine(QStringLiteral("StackTrace: ") + traceOrNull(stack));
    writeLog(kAsyncErrorLabel, error, stack);
}

void installFrameworkMessageHandler() {
    previousHandler = qInstallMessageHandler(frameworkMessage);
}
