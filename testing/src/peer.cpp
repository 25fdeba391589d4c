/*
 * Turns the KEY=value files that peers leave under kPeerDir into PeerEnv objects. load() first
 * checks that the binary declared the peer and that its file exists, then hands over to
 * fromFile(), which parses it and turns down a file that is empty or carries UNAVAILABLE. Both
 * report a refusal as nullopt plus a reason in whyNot. exportPeerEnvironments() reads the same
 * files without those checks, so an absent file simply exports nothing.
 */
#include "testing/peer.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace testing_support {

// Compiled into each test binary by korvane_add_test.
extern const char* const kSourceDir;
extern const char* const kPeerDir;
extern const char* const kDeclaredPeers;

namespace {

// Splits at the first "=", so A=b=c gives A the value b=c. One surrounding pair of double quotes
// is dropped, without any unescaping. A repeated key keeps its last value, and a file that cannot
// be opened gives an empty map.
std::map<std::string, std::string> readEnvFile(const std::filesystem::path& path) {
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        std::string value = line.substr(equals + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        values[line.substr(0, equals)] = value;
    }
    return values;
}

std::vector<std::string> declaredPeers() {
    std::vector<std::string> peers;
    std::stringstream list(kDeclaredPeers);
    std::string peer;
    while (std::getline(list, peer, ',')) {
        peers.push_back(peer);
    }
    return peers;
}

std::filesystem::path fileOf(const std::string& name) {
    return std::filesystem::path(kPeerDir) / name / "env";
}

}  // namespace

std::optional<PeerEnv> PeerEnv::load(const std::string& name, std::string& whyNot) {
    const auto peers = declaredPeers();
    if (std::find(peers.begin(), peers.end(), name) == peers.end()) {
        whyNot = "the test binary does not declare the peer " + name + " (korvane_add_test PEERS)";
        return std::nullopt;
    }
    if (!std::filesystem::exists(fileOf(name))) {
        whyNot = "no peer file at " + fileOf(name).string() + " (run the test through ctest)";
        return std::nullopt;
    }
    return fromFile(fileOf(name), whyNot);
}

std::optional<PeerEnv> PeerEnv::fromFile(const std::filesystem::path& file, std::string& whyNot) {
    PeerEnv env;
    env._values = readEnvFile(file);
    // An unreadable file ends up here too, because readEnvFile returns an empty map for it.
    if (env._values.empty()) {
        whyNot = "no values in the peer file " + file.string();
        return std::nullopt;
    }
    if (auto it = env._values.find("UNAVAILABLE"); it != env._values.end()) {
        whyNot = it->second;
        return std::nullopt;
    }
    return env;
}

const std::string& PeerEnv::get(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) {
        throw std::runtime_error("peer value missing: " + key);
    }
    return it->second;
}

int PeerEnv::getInt(const std::string& key) const {
    return std::stoi(get(key));
}

void exportPeerEnvironments() {
    for (const auto& peer : declaredPeers()) {
        for (const auto& [key, value] : readEnvFile(fileOf(peer))) {
            // Searching backwards from position 0 can only match a prefix. Its 7 characters are
            // cut off, so EXPORT_FOO sets FOO, replacing a value already in the environment.
            if (key.rfind("EXPORT_", 0) == 0) {
                setenv(key.substr(7).c_str(), value.c_str(), 1);
            }
        }
    }
}

std::filesystem::path sourceDir() {
    return kSourceDir;
}

}  // namespace testing_support
