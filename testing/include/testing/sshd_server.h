#pragma once
// A loopback sshd of a test's own beside the shared one, for what the shared server's
// settings can't show (keyboard-interactive off, a forced command, a server that goes away).
// The same fixture script starts it in the test's private folder with extra sshd_config
// lines, each in place of the fixture's line for its keyword, and stops it when the object
// goes. Its values are those of the shared sshd (HOST, PORT, USER, DIR, ...), and the test
// user stays usable for the other servers when it stops.
//
//   TEST(Login, FallsBackToPassword) {
//       KORVANE_START_SSHD(sshd, "KbdInteractiveAuthentication no", "MaxSessions 10");
//       ... sshd.getInt("PORT") ...
//   }

#include "testing/peer.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class SshdServer {
public:
    // Throws when sshd could run here but did not start.
    explicit SshdServer(const std::vector<std::string>& configLines = {});
    ~SshdServer();
    SshdServer(const SshdServer&) = delete;
    SshdServer& operator=(const SshdServer&) = delete;

    // The server's values, or nothing when sshd cannot run here (then `whyNot` says why).
    const std::optional<PeerEnv>& env() const { return _env; }
    const std::string& whyNot() const { return _whyNot; }

private:
    std::filesystem::path _dir;
    std::optional<PeerEnv> _env;
    std::string _whyNot;
};

}  // namespace testing_support

// Starts a server of the test's own with the given sshd_config lines and binds `var` to its
// values, or skips the test when sshd cannot run here.
#define KORVANE_START_SSHD(var, ...)                                                  \
    ::testing_support::SshdServer var##Server{std::vector<std::string>{__VA_ARGS__}}; \
    if (!var##Server.env()) {                                                         \
        GTEST_SKIP() << "a second sshd cannot run here: " << var##Server.whyNot();    \
    }                                                                                 \
    const ::testing_support::PeerEnv& var = *var##Server.env()
