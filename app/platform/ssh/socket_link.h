#pragma once
// A connected stream socket of this machine that the worker joins to one SSH channel (a
// forwarded connection): the channel's output is sent to the socket and the socket's input
// queued as the channel's writes, both on the worker, so the bytes never cross the UI thread.
// Each direction holds at most a megabyte: past it the other side is not read, and the
// kernel's buffer or the SSH window holds the sender back.

#include "platform/ssh/channel_window.h"

#include <QByteArray>

#include <libssh/libssh.h>

#include <poll.h>
#include <sys/types.h>

#include <deque>
#include <optional>

class SocketLink {
public:
    // Takes `descriptor` over; -1 stands for a socket that had already ended.
    explicit SocketLink(int descriptor);
    ~SocketLink();
    SocketLink(const SocketLink&) = delete;
    SocketLink& operator=(const SocketLink&) = delete;

    // Reads the channel's output while little waits for the socket, through the channel's
    // `window`; true when anything came. `socket` counts the bytes libssh reads from the
    // connection.
    bool takeOutput(ssh_channel channel, ChannelWindow& window, const ssh_counter_struct& socket);
    // Sends what waits for the socket, as far as the kernel takes it.
    bool send();
    // Reads the socket into `writes` while little waits for the channel.
    bool receive(std::deque<QByteArray>& writes);
    // `bytes` of the socket's input were queued for the channel, or handed to libssh.
    void queued(qint64 bytes) { _forChannel += bytes; }
    void handed(qint64 bytes) { _forChannel -= bytes; }

    // The socket gave its end or failed: nothing more comes from it or goes to it.
    bool ended() const { return _descriptor < 0; }
    bool drained() const { return _toSocket.size() == _sentUpTo; }
    void close();
    // What the worker waits for on the socket, if anything.
    std::optional<pollfd> wanted() const;

private:
    // What a socket call's result asks for next: go on, call again, wait for readiness, or
    // nothing more (its end of input, or a failure), after which the socket is closed.
    enum class Next { Go, Again, Wait, End };
    Next settle(ssize_t result);
    // Makes `call` while `more()` holds and it moves bytes, each count handed to `moved`;
    // true when anything happened.
    template <class More, class Call, class Moved>
    bool repeat(const More& more, const Call& call, const Moved& moved);

    int _descriptor;
    // The channel's output; the socket has taken it up to _sentUpTo.
    QByteArray _toSocket;
    qsizetype _sentUpTo = 0;
    // The socket's input queued for the channel and not yet handed to libssh.
    qint64 _forChannel = 0;
};
