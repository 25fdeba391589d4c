#include "platform/ssh/channel_window.h"

#include <algorithm>

ChannelWindow::ChannelWindow(std::shared_ptr<WindowBudget> budget) : _budget(std::move(budget)) {
    _budget->granted += _size;
}

ChannelWindow::~ChannelWindow() {
    _budget->granted -= _size;
}

int ChannelWindow::readOnto(ssh_channel channel, QByteArray& buffer, int most) {
    const int held = ssh_channel_poll(channel, 0);
    if (held <= 0) {
        return held;
    }
    const WorkerClock::time_point now = WorkerClock::now();
    observe(_read + held, now);
    const int take = std::min(held, most);
    // Granted once half the window is spent, as libssh does at its own size, so that a fast
    // link costs one window adjustment per half window, not one per read.
    const bool grant = take == held && _limit - (_read + held) < _size / 2;
    const qsizetype before = buffer.size();
    buffer.resize(before + take);
    char* into = buffer.data() + before;
    // libssh grants a read the window it asks for beyond what it has buffered. A read of a
    // channel that holds bytes handles no packets first, so it copies exactly the `held`
    // bytes buffered, however much it asks for.
    const int n = grant ? ssh_channel_read_timeout(channel, into, uint32_t(held + _size), 0, 0)
                        : ssh_channel_read_nonblocking(channel, into, uint32_t(take), 0);
    buffer.resize(before + std::max(n, 0));
    if (n <= 0) {
        return n;
    }
    _read += n;
    if (grant) {
        // libssh tops the window up to its own size on its own when it runs low, which the
        // limit does not count: the server may have had that much beyond what had come.
        if (!_probe) {
            _probe = Probe{std::max(_limit, _read + kBase), now};
        }
        _limit = _read + _size;
    }
    return n;
}

void ChannelWindow::observe(qint64 received, WorkerClock::time_point now) {
    // A byte past the limit before a grant left the server after the grant reached it.
    if (_probe && received > _probe->beyond) {
        const WorkerClock::duration sample = now - _probe->grantedAt;
        _roundTrip = _roundTrip ? std::min(*_roundTrip, sample) : sample;
        _probe.reset();
    }
    if (!_roundTrip) {
        return;
    }
    if (!_mark) {
        _mark = Mark{received, now};
        return;
    }
    const WorkerClock::duration elapsed = now - _mark->at;
    if (elapsed < *_roundTrip || elapsed.count() <= 0) {
        return;
    }
    // What arrived over a longer time than a round trip counts at its rate, so that a
    // channel that was idle or held back does not look fast. Granted at half the window, a
    // window carries between half of it and all of it in a round trip: one four times what a
    // round trip carried keeps twice that in flight at the least, and one the link fills
    // doubles each round trip.
    const double share =
        double(received - _mark->received) * double(_roundTrip->count()) / double(elapsed.count());
    grow(qint64(4 * share));
    _mark = Mark{received, now};
}

void ChannelWindow::grow(qint64 wanted) {
    const qint64 spare = std::max<qint64>(kSessionLimit - _budget->granted, 0);
    const qint64 next = std::min({wanted, kChannelLimit, _size + spare});
    if (next <= _size) {
        return;
    }
    _budget->granted += next - _size;
    _size = next;
}
