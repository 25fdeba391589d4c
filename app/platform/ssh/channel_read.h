#pragma once
// What a channel's extended stream carries where nobody reads it.

#include <libssh/libssh.h>

// Reads and drops what waits on the extended stream; true when there was any.
bool dropErrorStream(ssh_channel channel);
