#pragma once
// A long link to the loopback sshd for the SSH tests: the benchmarks' relay, which holds every
// byte for part of a round trip, with the fixture's host key trusted on the relay's port.

#include "platform/ssh/ssh_connect_options.h"

#include "delay_relay.h"

namespace ssh_test {

// `options` for the same server through `relay`, whose port its known hosts now trust.
SshConnectOptions throughRelay(SshConnectOptions options, const bench::DelayRelay& relay);

}  // namespace ssh_test
