/*
 * Calls registered listeners in order and tolerates changes to the list during a run; the pointers
 * are not owned.
 */
#include "vantle/observable.h"

#include <algorithm>

namespace vantle {

void Observable::addListener(Listener& listener) {
    if (std::find(_listeners.begin(), _listeners.end(), &listener) == _listeners.end()) {
        _listeners.push_back(&listener);
    }
}

void Observable::removeListener(Listener& listener) {
    const auto at = std::find(_listeners.begin(), _listeners.end(), &listener);
    if (at == _listeners.end()) {
        return;
    }
    // Erasing during a run would shift entries under the loop, so the entry is emptied and swept
    // afterwards.
    if (_notifying) {
        *at = nullptr;
    } else {
        _listeners.erase(at);
    }
}

void Observable::notifyListeners() {
    if (_notifying) {
        return;
    }
    _notifying = true;
    // Listeners added during this run wait for the next.
    const size_t count = _listeners.size();
    for (size_t index = 0; index < count; ++index) {
        if (Listener* listener = _listeners[index]) {
            listener->changed();
        }
    }
    _notifying = false;
    std::erase(_listeners, nullptr);
}

}  // namespace vantle
