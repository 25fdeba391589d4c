#pragma once
// Listeners told that something changed, without saying what: views repaint from the
// state they read. A listener is held at most once and called in the order it was added.

#include <cstddef>
#include <vector>

namespace vantle {

class Observable {
public:
    class Listener {
    public:
        virtual void changed() = 0;

    protected:
        ~Listener() = default;
    };

    // Adding a listener that is held already changes nothing.
    void addListener(Listener& listener);
    // A listener removed while the listeners are being called is not called afterwards.
    void removeListener(Listener& listener);
    // A listener added while the listeners are being called is first called next time.
    void notifyListeners();

private:
    std::vector<Listener*> _listeners;  // none where removed during a notification
    bool _notifying = false;
};

}  // namespace vantle
