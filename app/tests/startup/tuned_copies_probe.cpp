// Started by the tuned-copies test: prints its name, its arguments, what its environment
// holds of the copy tuning, and what it was started with (/proc/self/environ keeps the
// environment the process was executed with, whatever it changed since).

#include "platform/startup/tuned_copies.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string startedWith(const std::string& name) {
    std::ifstream in("/proc/self/environ", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 0;
    while (at < all.size()) {
        const size_t end = all.find('\0', at);
        const std::string entry = all.substr(at, end - at);
        if (entry.starts_with(name + "=")) {
            return entry.substr(name.size() + 1);
        }
        at = end == std::string::npos ? all.size() : end + 1;
    }
    return "-";
}

const char* orDash(const char* value) {
    return value != nullptr ? value : "-";
}

}  // namespace

int main(int argc, char** argv) {
    relaunchWithTunedCopies(argv);
    std::string name;
    std::getline(std::ifstream("/proc/self/comm"), name);
    std::printf("name %s\n", name.c_str());
    for (int i = 1; i < argc; ++i) {
        std::printf("arg %s\n", argv[i]);
    }
    std::printf("tunables %s\n", orDash(std::getenv("GLIBC_TUNABLES")));
    std::printf("marker %s\n", orDash(std::getenv("KORVANE_TUNED_COPIES")));
    std::printf("started with %s\n", startedWith("GLIBC_TUNABLES").c_str());
    return 0;
}
