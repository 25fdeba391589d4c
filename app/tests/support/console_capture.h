#pragma once
// Standard output of this process read while it is being written, for console lines of work
// that ends after the call that started it. Redirects the descriptor while it lives, and
// writes what it took to the real output when it ends.

#include <string>

class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // Everything written since the capture began.
    std::string text() const;
    // Runs the event loop until the output holds `needle`; false after a generous limit.
    bool waitFor(const std::string& needle) const;

private:
    int _saved = -1;
    int _file = -1;
};
