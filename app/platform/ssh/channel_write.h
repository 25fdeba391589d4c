#pragma once
// Writing to a channel from the worker: shell input and SFTP requests both queue their bytes
// and hand them on as far as the channel's window allows, keeping the rest for later.

#include <QByteArray>

#include <libssh/libssh.h>

#include <deque>

// Hands queued data to `channel` as far as its window allows; the bytes handed on.
qint64 writeQueued(ssh_channel channel, std::deque<QByteArray>& queue);
