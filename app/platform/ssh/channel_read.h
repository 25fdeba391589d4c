#pragma once
// Reading a channel on the worker straight into the buffer its bytes go on from, so that
// they are copied out of libssh once.

#include <QByteArray>

#include <libssh/libssh.h>

// Reads at most `most` bytes of the channel's output onto the end of `buffer`; libssh's
// result (the count, 0 when nothing is there, or below 0).
int readOnto(ssh_channel channel, QByteArray& buffer, int most);
// Reads and drops what waits on the extended stream; true when there was any.
bool dropErrorStream(ssh_channel channel);
