#include "platform/startup/tuned_copies.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kSetting = "glibc.cpu.x86_rep_movsb_threshold=4194304";
// Set beside the tunable for the process started again, so that it knows the tunable is ours.
constexpr const char* kMarker = "KORVANE_TUNED_COPIES";

}  // namespace

void relaunchWithTunedCopies(char** argv) {
#if defined(__GLIBC__) && defined(__x86_64__)
    if (std::getenv(kMarker) != nullptr) {
        unsetenv(kMarker);
        unsetenv(kTunables);
        return;
    }
    __builtin_cpu_init();
    if (std::getenv(kTunables) != nullptr || !__builtin_cpu_is("amd")) {
        return;
    }
    // The program's own path, not /proc/self/exe: the process is named after the file it runs.
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return;
    }
    self[length] = '\0';
    // The link names the path the file had when it was started: once that file is replaced
    // or deleted (the link then ends in " (deleted)"), the path leads to another program, and
    // that one must not run with our arguments.
    struct stat running {};
    struct stat atPath {};
    if (stat("/proc/self/exe", &running) != 0 || stat(self, &atPath) != 0 ||
        running.st_dev != atPath.st_dev || running.st_ino != atPath.st_ino) {
        return;
    }
    setenv(kTunables, kSetting, 1);
    setenv(kMarker, "1", 1);
    execv(self, argv);
    unsetenv(kMarker);
    unsetenv(kTunables);
#else
    (void)argv;
#endif
}
