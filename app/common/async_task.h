#pragma once
// Asynchronous work runs as QCoro tasks that resume on the Qt event loop. A task that
// nobody awaits keeps its exception to itself, so work that is started and not awaited
// goes through runDetached, which hands any failure to the uncaught-error route.

#include <QCoroTask>

void runDetached(QCoro::Task<> task);

// Awaits the task and hands a failure to the uncaught-error route instead of the caller:
// for work that must not stop what follows it.
QCoro::Task<> awaitReportingFailure(QCoro::Task<> task);

template <class T>
void runDetached(QCoro::Task<T> task) {
    runDetached(
        [](QCoro::Task<T> inner) -> QCoro::Task<> { co_await std::move(inner); }(std::move(task)));
}
