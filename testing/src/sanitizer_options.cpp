// The options every test binary of a sanitized tree starts with, so that a test run by hand
// reports as ctest and scripts/test do: leaks checked, the first report stops the test, and
// the suppressions of scripts/sanitizers (reports inside system libraries, each with its
// reason) applied. Variables in the environment still override these.
#include <string>

#ifndef __has_feature
#define __has_feature(x) 0
#endif

namespace testing_support {
extern const char* const kSourceDir;
}

namespace {

const char* withSuppressions(std::string& storage, const char* options, const char* file) {
    storage = std::string(options) + ":suppressions=" + testing_support::kSourceDir +
              "/scripts/sanitizers/" + file;
    return storage.c_str();
}

}  // namespace

extern "C" {

#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
const char* __asan_default_options() {
    // A larger quarantine than the default 256 MiB would only raise the memory of the 200 MB
    // transfer tests; a smaller one still catches a use soon after free.
    return "detect_leaks=1:abort_on_error=1:quarantine_size_mb=64";
}

const char* __lsan_default_options() {
    static std::string storage;
    return withSuppressions(storage, "print_suppressions=0", "lsan.supp");
}

const char* __ubsan_default_options() {
    static std::string storage;
    return withSuppressions(storage, "print_stacktrace=1:halt_on_error=1", "ubsan.supp");
}
#endif

#if defined(__SANITIZE_THREAD__) || __has_feature(thread_sanitizer)
const char* __tsan_default_options() {
    static std::string storage;
    return withSuppressions(storage, "halt_on_error=1:second_deadlock_stack=1", "tsan.supp");
}
#endif
}
