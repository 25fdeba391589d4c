#pragma once
// Counts the record writes still under way. A write can wait seconds on the secret store
// before its record reaches the box, so a record saved just before the window closed would
// never land if the process ended first: closing waits for them.

#include <QCoroTask>

#include <chrono>

class WritesUnderWay {
public:
    // Held by a write from its start to its end (event-loop thread only).
    class Guard {
    public:
        Guard();
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    };

    static int count();

    // Returns once no write is under way, or after `bound`: a secret store that never
    // answers must not hold the close for ever.
    static QCoro::Task<> drained(std::chrono::milliseconds bound);
};
