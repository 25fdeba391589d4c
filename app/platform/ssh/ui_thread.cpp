#include "platform/ssh/ui_thread.h"

#include <QCoreApplication>
#include <QObject>

#include <deque>
#include <mutex>

namespace {

// A child of the application object, so that it lives on the UI thread and dies with the
// application; workers read it only under the mutex.
class UiThreadAnchor;

struct AnchorState {
    std::mutex mutex;
    UiThreadAnchor* anchor = nullptr;
};

// Never destroyed: a worker thread may still post while the process exits.
AnchorState& anchorState() {
    static auto* state = new AnchorState;
    return *state;
}

class UiThreadAnchor : public QObject {
public:
    using QObject::QObject;
    ~UiThreadAnchor() override {
        std::lock_guard lock(anchorState().mutex);
        anchorState().anchor = nullptr;
    }
};

}  // namespace

void ensureUiThreadAnchor() {
    auto& state = anchorState();
    std::lock_guard lock(state.mutex);
    if (state.anchor == nullptr && QCoreApplication::instance() != nullptr) {
        state.anchor = new UiThreadAnchor(QCoreApplication::instance());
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
