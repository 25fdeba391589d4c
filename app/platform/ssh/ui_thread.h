#pragma once
// The SSH workers hand their results to the UI thread through here: `work` runs on the UI
// thread's event loop, in posting order. Once the application object is gone, posted work
// is dropped. Call ensureUiThreadAnchor() once on the UI thread before any worker posts.

#include <functional>

void ensureUiThreadAnchor();
void postToUiThread(std::function<void()> work);
