#pragma once
// The real peers of the tests (the loopback sshd, the secret service) are started once per
// run by a ctest fixture, each writing a file of KEY=value lines into the peer folder. A
// test binary declares the peers it uses (korvane_add_test's PEERS); a peer that cannot
// run here says why in its file, and the tests that need it skip.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace testing_support {

class PeerEnv {
public:
    // The peer's values, or nothing with `whyNot` filled in.
    static std::optional<PeerEnv> load(const std::string& name, std::string& whyNot);
    // The values a peer wrote to `file`, for a peer a test started itself.
    static std::optional<PeerEnv> fromFile(const std::filesystem::path& file, std::string& whyNot);

    const std::string& get(const std::string& key) const;
    int getInt(const std::string& key) const;

private:
    std::map<std::string, std::string> _values;
};

// Lines "EXPORT_<VAR>=value" of the declared peers' files become environment variables of
// the test process (the secret service's bus address, for example), before Qt starts.
void exportPeerEnvironments();

// The project's source folder, for fixtures kept beside the tests.
std::filesystem::path sourceDir();

}  // namespace testing_support

// Binds `var` to the named peer's values, or skips the test with the reason.
#define KORVANE_REQUIRE_PEER(var, name)                                           \
    std::string var##WhyNot;                                                      \
    const auto var##Loaded = ::testing_support::PeerEnv::load(name, var##WhyNot); \
    if (!var##Loaded) {                                                           \
        GTEST_SKIP() << "peer " << name << " unavailable: " << var##WhyNot;       \
    }                                                                             \
    const ::testing_support::PeerEnv& var = *var##Loaded
