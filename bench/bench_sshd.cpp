#include "bench_sshd.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

namespace bench {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string>& values() {
    static std::map<std::string, std::string> env;
    return env;
}

fs::path& folder() {
    static fs::path path;
    return path;
}

fs::path script() {
    return fs::path(KORVANE_SOURCE_DIR) / "scripts/fixtures/sshd";
}

}  // namespace

bool startSshd(const std::string& name) {
    folder() = fs::temp_directory_path() / ("korvane-" + name + "-" + std::to_string(getpid()));
    fs::create_directories(folder());
    const fs::path dir = folder() / "sshd";
    if (std::system((script().string() + " start " + dir.string() + " >/dev/null").c_str()) != 0) {
        return false;
    }
    std::ifstream env(dir / "env");
    for (std::string line; std::getline(env, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) {
            values()[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return !values().count("UNAVAILABLE") && values().count("PORT");
}

void stopSshd() {
    std::system((script().string() + " stop " + (folder() / "sshd").string()).c_str());
    fs::remove_all(folder());
}

const std::string& sshd(const std::string& key) {
    return values()[key];
}

const fs::path& benchFolder() {
    return folder();
}

}  // namespace bench
