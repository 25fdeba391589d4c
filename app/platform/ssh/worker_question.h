#pragma once
// A job's question to the user: `question` runs as a coroutine on the UI thread and its
// answer comes back through the mailbox into `answer`, on the worker thread, where the job
// waits for it (`co_await worker.until(...)` on the answer). A question that fails answers
// `fallback`; an answer that arrives after the worker has gone is dropped.

#include "common/async_task.h"
#include "common/error_route.h"
#include "platform/ssh/ui_thread.h"
#include "platform/ssh/worker_mailbox.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

template <class T>
void askOnUiThread(const std::shared_ptr<WorkerMailbox>& mailbox,
                   std::shared_ptr<std::optional<T>> answer,
                   std::function<QCoro::Task<T>()> question, T fallback) {
    postToUiThread([weak = std::weak_ptr<WorkerMailbox>(mailbox), answer, question, fallback] {
        runDetached([](std::weak_ptr<WorkerMailbox> target, std::shared_ptr<std::optional<T>> slot,
                       std::function<QCoro::Task<T>()> ask, T value) -> QCoro::Task<> {
            try {
                value = co_await ask();
            } catch (const std::exception& error) {
                reportAsyncError(QString::fromUtf8(error.what()));
            }
            if (auto box = target.lock()) {
                box->send([slot, value](SshWorker&) { *slot = value; });
            }
        }(weak, answer, question, fallback));
    });
}
