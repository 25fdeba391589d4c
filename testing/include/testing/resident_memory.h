#pragma once
// The process's resident memory, for tests that show a transfer streams instead of holding
// the data whole, and the bound such a test may use in the tree it was built for.

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace testing_support {

// VmRSS (now) and VmHWM (the peak since the last reset) of this process, in bytes.
inline uint64_t residentStatusField(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(name + ":")) {
            return std::stoull(line.substr(name.size() + 1)) * 1024;
        }
    }
    throw std::runtime_error("no " + name + " in /proc/self/status");
}
inline uint64_t residentBytes() {
    return residentStatusField("VmRSS");
}
inline uint64_t peakResidentBytes() {
    return residentStatusField("VmHWM");
}
// Starts the peak over from the current size.
inline void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// How far the resident memory may grow for a program that holds at most `bound` bytes at a
// time. Under AddressSanitizer freed blocks wait in its quarantine (64 MiB, set in
// sanitizer_options.cpp) before they are reused, every block has red zones around it, and
// the shadow memory adds an eighth of what is touched: the streaming a test checks is the
// same, the figure is larger. Under ThreadSanitizer every page touched has twice its size
// in shadow memory beside it, and freed memory goes back to the system late.
inline uint64_t residentBound(uint64_t bound) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr uint64_t kQuarantine = 64ull << 20;
    return bound * 2 + bound / 8 + kQuarantine;
#elif defined(__SANITIZE_THREAD__)
    return bound * 4;
#else
    return bound;
#endif
}

}  // namespace testing_support
