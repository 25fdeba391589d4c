# Sourced by scripts/test and scripts/stress (with $root set to the repository): the
# ThreadSanitizer tree, build-tsan/. It builds only the test programs of the code that runs
# threads of its own (the SSH connections and their workers, SFTP, the forwards, the
# terminal sessions, the hand-over to the UI thread, the tasks handed to a thread pool), as
# the rest gains nothing from it and its build would double the run.

tsan_programs=(app_ssh_tests ssh_peer_tests app_sftp_tests app_sftp_unit_tests
    app_term_session_tests app_ui_thread_tests app_common_tests)

# Configures build-tsan; extra arguments go to cmake.
configure_tsan_tree() {
    cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKORVANE_SANITIZE=thread -DKORVANE_BENCH=OFF "$@" >/dev/null
}

# Prints the ctest name pattern of the tests of the given programs of a build tree: ctest
# selects tests by name, and a tree that built only some programs lists each of the others
# as one test that fails ("<program>_NOT_BUILT").
suites_pattern() {
    local build=$1 program binary suite
    shift
    local suites=()
    for program in "$@"; do
        binary=$(find "$build" -type f -name "$program" -perm -u+x | head -1)
        [ -n "$binary" ] || { echo "no program $program in $build" >&2; return 2; }
        while read -r suite; do
            suites+=("${suite%.}")
        done < <("$binary" --gtest_list_tests | grep -v '^ ' | sort -u)
    done
    echo "^($(IFS='|'; echo "${suites[*]}"))\\."
}
