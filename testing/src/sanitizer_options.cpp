// The options every test binary of a sanitized tree starts with, so that a test run by hand
// reports as ctest and scripts/test do: leaks checked, the first report stops the test, and
// the suppressions of scripts/sanitizers (reports inside system libraries, each with its
// reason) applied. Variables in the environment still override these.
//
// The runtimes call these before they are set up themselves: no allocation, no library call
// and no instrumentation in here.

namespace testing_support {
extern const char* const kSourceDir;
}

#define KORVANE_UNINSTRUMENTED __attribute__((no_sanitize("address", "undefined", "thread")))

namespace {

template <unsigned Size>
struct OptionText {
    char text[Size] = {};
    unsigned length = 0;

    KORVANE_UNINSTRUMENTED void append(const char* part) {
        while (*part != '\0' && length + 1 < Size) {
            text[length++] = *part++;
        }
        text[length] = '\0';
    }
};

KORVANE_UNINSTRUMENTED const char* withSuppressions(OptionText<4096>& storage, const char* options,
                                                    const char* file) {
    if (storage.length == 0) {
        storage.append(options);
        storage.append(":suppressions=");
        storage.append(testing_support::kSourceDir);
        storage.append("/scripts/sanitizers/");
        storage.append(file);
    }
    return storage.text;
}

OptionText<4096> lsanOptions;
OptionText<4096> ubsanOptions;
OptionText<4096> tsanOptions;

}  // namespace

extern "C" {

// A quarantine smaller than the default 256 MiB keeps the memory of the tests that move
// hundreds of megabytes modest while several run at once, and still catches a use soon
// after a free. (Their memory bounds count live heap blocks, which the quarantine holds
// none of: testing/resident_memory.h.)
KORVANE_UNINSTRUMENTED const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=1:quarantine_size_mb=64";
}

KORVANE_UNINSTRUMENTED const char* __lsan_default_options() {
    return withSuppressions(lsanOptions, "print_suppressions=0", "lsan.supp");
}

KORVANE_UNINSTRUMENTED const char* __ubsan_default_options() {
    return withSuppressions(ubsanOptions, "print_stacktrace=1:halt_on_error=1", "ubsan.supp");
}

KORVANE_UNINSTRUMENTED const char* __tsan_default_options() {
    return withSuppressions(tsanOptions, "halt_on_error=1:second_deadlock_stack=1", "tsan.supp");
}
}
