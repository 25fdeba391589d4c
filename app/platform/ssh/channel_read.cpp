/*
 * Polls until a read gives nothing or fails; an error ends it like an empty stream.
 */
#include "platform/ssh/channel_read.h"

bool dropErrorStream(ssh_channel channel) {
    char dropped[4096];
    bool any = false;
    while (ssh_channel_read_nonblocking(channel, dropped, sizeof dropped, 1) > 0) {
        any = true;
    }
    return any;
}
