#pragma once
// The window a channel grants its server: how many bytes the server may send beyond what we
// have read. libssh 0.10 keeps every channel at its own 1,280,000 bytes unless a read asks for
// more, which holds a download on a long link to that much per round trip. Here the window
// follows the link: it grows to four times what arrived in one round trip, the round trip taken
// from the channel's own bytes (a grant, and the first byte the server could only send once
// it had that grant). It is granted only as the channel is read, so a reader that stops
// taking bytes stops the server once the window is spent, and it is bounded per channel and
// per session, so that what a stalled reader leaves in libssh's buffers stays bounded too.
// Lives on the worker thread.

#include "platform/ssh/worker_job.h"

#include <QByteArray>

#include <libssh/libssh.h>

#include <memory>
#include <optional>

// What the channels of one session have granted together.
struct WindowBudget {
    qint64 granted = 0;
};

class ChannelWindow {
public:
    // libssh 0.10's own window (WINDOWBASE in its channels.c), where every channel starts.
    static constexpr qint64 kBase = 1'280'000;
    static constexpr qint64 kChannelLimit = qint64(64) << 20;
    static constexpr qint64 kSessionLimit = qint64(256) << 20;

    explicit ChannelWindow(std::shared_ptr<WindowBudget> budget);
    ~ChannelWindow();
    ChannelWindow(const ChannelWindow&) = delete;
    ChannelWindow& operator=(const ChannelWindow&) = delete;

    // The window granted once the channel's output has been read.
    qint64 size() const { return _size; }
    // Reads at most `most` bytes of the channel's output onto the end of `buffer`, granting
    // the window again when the read empties libssh's buffer and half of it is spent;
    // libssh's result (the count, 0 when nothing is there, or below 0).
    int readOnto(ssh_channel channel, QByteArray& buffer, int most);

private:
    // The server has sent `received` bytes in all, seen at `now`.
    void observe(qint64 received, WorkerClock::time_point now);
    void grow(qint64 wanted);

    struct Probe {
        qint64 beyond = 0;  // the limit before the grant
        WorkerClock::time_point grantedAt;
    };
    struct Mark {
        qint64 received = 0;
        WorkerClock::time_point at;
    };

    std::shared_ptr<WindowBudget> _budget;
    qint64 _size = kBase;
    // What we have read, and how far the server may send: what we read plus the window at
    // the last grant (libssh may have granted a little more on its own).
    qint64 _read = 0;
    qint64 _limit = kBase;
    std::optional<Probe> _probe;
    std::optional<WorkerClock::duration> _roundTrip;
    std::optional<Mark> _mark;
};
