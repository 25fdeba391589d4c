#include "platform/ssh/ui_thread.h"

#include <QCoreApplication>
#include <QObject>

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
