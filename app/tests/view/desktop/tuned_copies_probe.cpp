// Started by the tuned-copies test: prints its name, its arguments, what its environment
// holds of the copy tuning, what it was started with (/proc/self/environ keeps the
// environment the process was executed with, whatever it changed since) and whether it may
// be dumped, after the same first steps as the program's main. Given KORVANE_PROBE_STAND_IN,
// the first run moves that file over its own before it starts again, as an update of the
// program while it runs would.

#include "platform/startup/no_core_dumps.h"
#include "platform/startup/tuned_copies.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <climits>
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

// Moves the stand-in over this program's file, when there is one and this is the first run.
void replaceSelf() {
    const char* standIn = std::getenv("KORVANE_PROBE_STAND_IN");
    if (standIn == nullptr || std::getenv("KORVANE_TUNED_COPIES") != nullptr) {
        return;
    }
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::perror("readlink");
        std::exit(2);
    }
    self[length] = '\0';
    if (std::rename(standIn, self) != 0) {
        std::perror("rename");
        std::exit(2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    replaceSelf();
    relaunchWithTunedCopies(argv);
    forbidCoreDumps();
    std::string name;
    std::getline(std::ifstream("/proc/self/comm"), name);
    std::printf("name %s\n", name.c_str());
    for (int i = 1; i < argc; ++i) {
        std::printf("arg %s\n", argv[i]);
    }
    std::printf("tunables %s\n", orDash(std::getenv("GLIBC_TUNABLES")));
    std::printf("marker %s\n", orDash(std::getenv("KORVANE_TUNED_COPIES")));
    std::printf("started with %s\n", startedWith("GLIBC_TUNABLES").c_str());
    std::printf("dumpable %d\n", prctl(PR_GET_DUMPABLE, 0, 0, 0, 0));
    return 0;
}
