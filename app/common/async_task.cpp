#include "common/async_task.h"

#include "common/error_route.h"

#include <exception>

QCoro::Task<> awaitReportingFailure(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        reportAsyncError(QString::fromUtf8(error.what()));
    } catch (...) {
        reportAsyncError(QStringLiteral("unknown exception"));
    }
}

void runDetached(QCoro::Task<> task) {
    // The guard's own task is dropped here; QCoro keeps the coroutine running to its end.
    awaitReportingFailure(std::move(task));
}
