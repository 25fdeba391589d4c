#pragma once
// How much more memory a process holds at its peak than when a meter started, for tests that
// show a transfer streams instead of holding the data whole. The same bound serves every
// tree:
// - in a plain tree it is the resident memory (VmHWM, reset at the start, over VmRSS then);
// - under AddressSanitizer or ThreadSanitizer the resident memory says little (freed blocks
//   wait in a quarantine, red zones and shadow memory grow with every page touched), so it is
//   the bytes the program's live heap blocks hold, counted by the sanitizer's allocation
//   hooks on every thread: a program that holds a whole file holds it in such blocks.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KORVANE_HEAP_HOOKS 1
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* pointer);
}
#endif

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

#if defined(KORVANE_HEAP_HOOKS)
// The hooks run inside the allocator, on any thread: no allocation, and no ThreadSanitizer
// either. A thread's last frees (glibc releasing the stacks and TLS of threads that ended)
// come after ThreadSanitizer has ended that thread's state, and an instrumented atomic there
// crashes the runtime as the program exits. So the counts are plain integers moved with the
// compiler's atomic built-ins in functions the sanitizer leaves alone; a meter reads them the
// same way.
#define KORVANE_UNINSTRUMENTED_HOOK __attribute__((no_sanitize("thread")))
struct HeapCount {
    int64_t live = 0;
    int64_t peak = 0;

    static void allocated(const volatile void*, size_t size);
    // Called before the block is released, while the allocator still knows its size.
    static void freed(const volatile void* pointer);
    KORVANE_UNINSTRUMENTED_HOOK int64_t liveNow() {
        return __atomic_load_n(&live, __ATOMIC_SEQ_CST);
    }
    KORVANE_UNINSTRUMENTED_HOOK int64_t peakNow() {
        return __atomic_load_n(&peak, __ATOMIC_SEQ_CST);
    }
    KORVANE_UNINSTRUMENTED_HOOK void restartPeak(int64_t from) {
        __atomic_store_n(&peak, from, __ATOMIC_SEQ_CST);
    }
};
inline constinit HeapCount heapCount;

KORVANE_UNINSTRUMENTED_HOOK inline void HeapCount::allocated(const volatile void*, size_t size) {
    const int64_t now = __atomic_add_fetch(&heapCount.live, int64_t(size), __ATOMIC_SEQ_CST);
    int64_t seen = __atomic_load_n(&heapCount.peak, __ATOMIC_SEQ_CST);
    while (now > seen && !__atomic_compare_exchange_n(&heapCount.peak, &seen, now, true,
                                                      __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
    }
}
KORVANE_UNINSTRUMENTED_HOOK inline void HeapCount::freed(const volatile void* pointer) {
    __atomic_sub_fetch(&heapCount.live, int64_t(__sanitizer_get_allocated_size(pointer)),
                       __ATOMIC_SEQ_CST);
}

// Installed as the program starts, so that the blocks a meter sees freed were counted too.
inline const bool heapHooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(&HeapCount::allocated, &HeapCount::freed) != 0;
#endif

class HeldMemoryMeter {
public:
    HeldMemoryMeter() {
#if defined(KORVANE_HEAP_HOOKS)
        _start = heapCount.liveNow();
        heapCount.restartPeak(_start);
#else
        std::ofstream("/proc/self/clear_refs") << "5";
        _start = int64_t(residentStatusField("VmRSS"));
#endif
    }

    // The peak since the start, over what was held at the start.
    int64_t peakGrowth() const {
#if defined(KORVANE_HEAP_HOOKS)
        return heapCount.peakNow() - _start;
#else
        return int64_t(residentStatusField("VmHWM")) - _start;
#endif
    }

private:
    int64_t _start = 0;
};

}  // namespace testing_support
