#include "console_capture.h"

#include "event_loop.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

ConsoleCapture::ConsoleCapture() {
    std::fflush(stdout);
    char name[] = "/tmp/korvane-console-XXXXXX";
    _file = mkstemp(name);
    unlink(name);
    _saved = dup(STDOUT_FILENO);
    dup2(_file, STDOUT_FILENO);
}

ConsoleCapture::~ConsoleCapture() {
    // What was captured goes on to the real output, so that a failing test's messages, which
    // the test framework writes there too, are not lost.
    const std::string captured = text();
    dup2(_saved, STDOUT_FILENO);
    std::fwrite(captured.data(), 1, captured.size(), stdout);
    std::fflush(stdout);
    close(_saved);
    close(_file);
}

std::string ConsoleCapture::text() const {
    std::fflush(stdout);
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = pread(_file, buffer, sizeof buffer, at);
        if (n <= 0) {
            break;
        }
        text.append(buffer, std::size_t(n));
        at += n;
    }
    return text;
}

bool ConsoleCapture::waitFor(const std::string& needle) const {
    return spinUntil([&] { return text().find(needle) != std::string::npos; }, 30000);
}
