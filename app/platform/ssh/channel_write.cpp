/*
 * Hands queued arrays to the channel front first, until the queue is empty, the channel closes,
 * its window is spent or a write takes nothing.
 */
#include "platform/ssh/channel_write.h"

#include <algorithm>

qint64 writeQueued(ssh_channel channel, std::deque<QByteArray>& queue) {
    qint64 handed = 0;
    while (!queue.empty() && ssh_channel_is_open(channel)) {
        const uint32_t window = ssh_channel_window_size(channel);
        if (window == 0) {
            break;
        }
        QByteArray& front = queue.front();
        const uint32_t length = std::min<uint32_t>(window, uint32_t(front.size()));
        const int n = ssh_channel_write(channel, front.constData(), length);
        if (n <= 0) {
            break;
        }
        handed += n;
        // A partly taken array stays in front with its unsent tail: 1000 bytes against a window of
        // 600 leave 400.
        if (n == front.size()) {
            queue.pop_front();
        } else {
            front.remove(0, n);
        }
    }
    return handed;
}
