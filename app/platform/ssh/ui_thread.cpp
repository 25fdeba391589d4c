#include "platform/ssh/ui_thread.h"

#include <QCoreApplication>
#include <QObject>

#include <deque>
#include <mutex>

namespace {

struct AnchorState {
    std::mutex mutex;
    // A child of the application object, so that it lives on the UI thread and posted work
    // dies with the application; workers read it only under the mutex.
    QObject* anchor = nullptr;
};

// Never destroyed: a worker thread may still post while the process exits.
AnchorState& anchorState() {
    static auto* state = new AnchorState;
    return *state;
}

// The first thing the application's destructor does. Qt frees its event dispatcher later in
// that destructor, and a post wakes the dispatcher after leaving Qt's own lock: a worker still
// posting then would wake a freed dispatcher. Past this point nothing posts, and a post still
// under way holds the mutex until it is through.
void detachUiThreadAnchor() {
    std::lock_guard lock(anchorState().mutex);
    anchorState().anchor = nullptr;
}

}  // namespace

void ensureUiThreadAnchor() {
    auto& state = anchorState();
    std::lock_guard lock(state.mutex);
    if (state.anchor == nullptr && QCoreApplication::instance() != nullptr) {
        state.anchor = new QObject(QCoreApplication::instance());
        qAddPostRoutine(detachUiThreadAnchor);
    }
}

void postToUiThread(std::function<void()> work) {
    auto& state = anchorState();
    std::lock_guard lock(state.mutex);
    if (state.anchor != nullptr) {
        QMetaObject::invokeMethod(state.anchor, std::move(work), Qt::QueuedConnection);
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
