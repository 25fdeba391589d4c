#include "platform/ssh/channel_read.h"

#include <algorithm>

int readOnto(ssh_channel channel, QByteArray& buffer, int most) {
    const qsizetype before = buffer.size();
    buffer.resize(before + most);
    const int n = ssh_channel_read_nonblocking(channel, buffer.data() + before, uint32_t(most), 0);
    buffer.resize(before + std::max(n, 0));
    return n;
}

bool dropErrorStream(ssh_channel channel) {
    char dropped[4096];
    bool any = false;
    while (ssh_channel_read_nonblocking(channel, dropped, sizeof dropped, 1) > 0) {
        any = true;
    }
    return any;
}
