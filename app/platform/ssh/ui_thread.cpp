#include "platform/ssh/ui_thread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <deque>
#include <mutex>
#include <utility>

namespace {

// Work travels in a queue of our own under one mutex, and Qt carries only a wake-up event:
// so the work's functions are made on the worker and run and freed on the UI thread with
// the mutex between them, whatever Qt does inside its own event queue.
struct AnchorState {
    std::mutex mutex;
    // A child of the application object, so that it lives on the UI thread and dies with
    // the application; workers read it only under the mutex.
    QObject* anchor = nullptr;
    std::deque<std::function<void()>> pending;
    // A wake-up is on its way to the anchor and has not taken the pending work yet.
    bool woken = false;
};

// Never destroyed: a worker thread may still post while the process exits.
AnchorState& anchorState() {
    static auto* state = new AnchorState;
    return *state;
}

const QEvent::Type kRunPendingWork = static_cast<QEvent::Type>(QEvent::registerEventType());

class UiThreadAnchor : public QObject {
public:
    using QObject::QObject;

protected:
    // Runs, in posting order, what was pending when the wake-up arrived; work posted
    // meanwhile brings a wake-up of its own. The anchor receives no other event of its own
    // kind, and the event itself is not read: it was made on the worker, and only the mutex
    // orders the two threads.
    void customEvent(QEvent*) override {
        std::deque<std::function<void()>> work;
        {
            auto& state = anchorState();
            std::lock_guard lock(state.mutex);
            work.swap(state.pending);
            state.woken = false;
        }
        for (std::function<void()>& next : work) {
            next();
        }
    }
};

// The first thing the application's destructor does. Qt frees its event dispatcher later in
// that destructor, and a post wakes the dispatcher after leaving Qt's own lock: a worker still
// posting then would wake a freed dispatcher. Past this point nothing posts, and a post still
// under way holds the mutex until it is through. Work still pending is dropped.
void detachUiThreadAnchor() {
    std::deque<std::function<void()>> dropped;
    auto& state = anchorState();
    std::lock_guard lock(state.mutex);
    state.anchor = nullptr;
    dropped.swap(state.pending);
}

}  // namespace

void ensureUiThreadAnchor() {
    auto& state = anchorState();
    std::lock_guard lock(state.mutex);
    if (state.anchor == nullptr && QCoreApplication::instance() != nullptr) {
        state.anchor = new UiThreadAnchor(QCoreApplication::instance());
        state.woken = false;
        qAddPostRoutine(detachUiThreadAnchor);
    }
}

void postToUiThread(std::function<void()> work) {
    auto& state = anchorState();
    std::lock_guard lock(state.mutex);
    if (state.anchor == nullptr) {
        return;
    }
    state.pending.push_back(std::move(work));
    if (!std::exchange(state.woken, true)) {
        QCoreApplication::postEvent(state.anchor, new QEvent(kRunPendingWork));
    }
}

struct UiThreadQueue::State {
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    // An event that runs the queue is on its way or running.
    bool posted = false;

    // Runs what was there when it started; then, for what came meanwhile, posts itself again.
    static void run(const std::shared_ptr<State>& state) {
        size_t count = 0;
        {
            std::lock_guard lock(state->mutex);
            count = state->work.size();
        }
        for (size_t i = 0; i < count; ++i) {
            std::function<void()> next;
            {
                std::lock_guard lock(state->mutex);
                next = std::move(state->work.front());
                state->work.pop_front();
            }
            next();
        }
        {
            std::lock_guard lock(state->mutex);
            if (state->work.empty()) {
                state->posted = false;
                return;
            }
        }
        postToUiThread([state] { run(state); });
    }
};

UiThreadQueue::UiThreadQueue() : _state(std::make_shared<State>()) {}

void UiThreadQueue::post(std::function<void()> work) {
    {
        std::lock_guard lock(_state->mutex);
        _state->work.push_back(std::move(work));
        if (std::exchange(_state->posted, true)) {
            return;
        }
    }
    postToUiThread([state = _state] { State::run(state); });
}
