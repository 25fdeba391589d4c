#pragma once
// A session's two ends around the multiplexer, with the application on top: what the terminal
// workspace builds over an SSH channel, here over a peer process on the test's loop.

#include "fd_channel.h"
#include "peer_process.h"
#include "poll_loop.h"
#include "test_application.h"

#include "vantle/zmodem/zmodem_multiplexer.h"

#include <chrono>
#include <functional>
#include <string>
#include <utility>

namespace vantle::testing {

struct Session {
    explicit Session(PeerProcess process, FdStream::Filter filter = {})
        : peer(std::move(process)),
          output(loop, peer.output(), std::move(filter)),
          input(loop, peer.input()),
          mux(input, output, loop),
          application(loop, mux) {}

    bool runUntil(const std::function<bool()>& done,
                  std::chrono::seconds guard = std::chrono::seconds(20)) {
        return loop.runUntil(done, guard);
    }
    bool waitForScreen(const std::string& text,
                       std::chrono::seconds guard = std::chrono::seconds(20)) {
        return runUntil([&] { return application.screen().find(text) != std::string::npos; },
                        guard);
    }
    // The peer ran to its end and everything it wrote was read.
    bool finish(std::chrono::seconds guard = std::chrono::seconds(20)) {
        return runUntil([&] { return peer.exited() && output.ended(); }, guard);
    }

    PollLoop loop;
    PeerProcess peer;
    FdStream output;
    FdSink input;
    ZmodemMultiplexer mux;
    TestApplication application;
};

}  // namespace vantle::testing
