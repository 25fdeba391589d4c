#pragma once
// One ICMP echo request through the system's ping program (iputils-ping), which holds the
// raw-socket right that a user program lacks. The address reaches the program as one
// argument after "--", never through a shell, so it can be neither an option nor a command.
//
// The answer is the round-trip time in whole milliseconds (the printed time truncated), or
// -1 when no reply came: the program gave no time, or it ran past kPingLimit (the program's
// own 2-second wait does not cover name resolution, so the limit ends it). Ping failures
// of the facility itself (the program cannot start, or it crashes) raise PingError.

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <stdexcept>

inline constexpr std::chrono::seconds kPingLimit{3};

class PingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs on the UI thread; the limit is timed by TimerSource::current().
QCoro::Task<int> pingOnce(QString address);

// The whole milliseconds of the first "time=" in ping's output, or -1 when it has none.
int parsePingMilliseconds(const QString& output);
