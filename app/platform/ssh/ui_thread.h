#pragma once
// The SSH workers hand their results to the UI thread through here: `work` runs on the UI
// thread's event loop, in posting order. Once the application object is gone, posted work
// is dropped. Call ensureUiThreadAnchor() once on the UI thread before any worker posts.

#include <functional>
#include <memory>

void ensureUiThreadAnchor();
void postToUiThread(std::function<void()> work);

// The work of one source (a channel), posted to the UI thread in order. One posted event runs
// what has gathered by then, so a busy source wakes the UI thread once per batch instead of
// once per piece; a batch gathered while one runs waits for the next turn of the event loop.
// Copies share the queue.
class UiThreadQueue {
public:
    UiThreadQueue();
    void post(std::function<void()> work);

private:
    struct State;
    std::shared_ptr<State> _state;
};
