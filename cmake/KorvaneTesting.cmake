# Test helpers shared by every folder.
#
# korvane_add_test(<target> SOURCES ... [LIBRARIES ...] [QT] [PEERS <peer>...] [LABEL <label>]
#                  [TIMEOUT seconds])
#   A GoogleTest binary whose tests ctest discovers when it runs (not at build time, so a
#   Qt test never needs a display to build). Every test gets a private HOME and current
#   directory. QT gives a QApplication on the offscreen platform. The peers (sshd, keyring)
#   are started once per run by the ctest fixture "peers"; tests that declare peers carry
#   the label "peer", as should any other test of a real peer (LABEL peer).
#
# korvane_add_fuzz(<target> SOURCES ... [LIBRARIES ...] CORPUS <dir> RUNS <n>)
#   A libFuzzer target, built and run only in the fuzz tree (KORVANE_FUZZ).

include(GoogleTest)

set(KORVANE_PEER_DIR ${CMAKE_BINARY_DIR}/peers)
set(KORVANE_PEERS sshd keyring)

function(korvane_add_test target)
    if(KORVANE_FUZZ)
        return()
    endif()
    cmake_parse_arguments(ARG "QT" "TIMEOUT;LABEL" "SOURCES;LIBRARIES;PEERS" ${ARGN})
    foreach(peer IN LISTS ARG_PEERS)
        if(NOT peer IN_LIST KORVANE_PEERS)
            message(FATAL_ERROR "${target}: unknown peer '${peer}'")
        endif()
    endforeach()
    # What a test binary needs to know of its run is compiled in, so that it also runs
    # outside ctest: gtest_discover_tests cannot pass list-valued properties.
    list(JOIN ARG_PEERS "," peers)
    set(setup ${CMAKE_CURRENT_BINARY_DIR}/${target}_test_config.cpp)
    file(CONFIGURE OUTPUT ${setup} CONTENT [=[
namespace testing_support {
extern const char* const kSourceDir = "@PROJECT_SOURCE_DIR@";
extern const char* const kPeerDir = "@KORVANE_PEER_DIR@";
extern const char* const kDeclaredPeers = "@peers@";
}
]=] @ONLY)
    # The sanitizers look their default options up in the program itself, never in an
    # archive: every test program compiles them in (they read its kSourceDir).
    if(KORVANE_SANITIZE)
        list(APPEND setup ${PROJECT_SOURCE_DIR}/testing/src/sanitizer_options.cpp)
    endif()
    add_executable(${target} ${ARG_SOURCES} ${setup})
    if(ARG_QT)
        target_link_libraries(${target} PRIVATE korvane_test_main_qt)
    else()
        target_link_libraries(${target} PRIVATE korvane_test_main)
    endif()
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gmock)

    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    # The limit only ends a hang. ThreadSanitizer runs a program several times slower than
    # the other trees do, most of all the tests that move hundreds of megabytes.
    if(KORVANE_SANITIZE STREQUAL "thread")
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 5")
    endif()
    set(properties TIMEOUT ${ARG_TIMEOUT})
    if(ARG_PEERS)
        # One fixture starts every peer: each starts once per run whichever tests need it.
        list(APPEND properties FIXTURES_REQUIRED peers LABELS peer)
    elseif(ARG_LABEL)
        list(APPEND properties LABELS ${ARG_LABEL})
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ${properties})
endfunction()

function(korvane_add_fuzz target)
    if(NOT KORVANE_FUZZ)
        return()
    endif()
    cmake_parse_arguments(ARG "" "CORPUS;RUNS" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    # libFuzzer writes new inputs into its first corpus folder: give it a scratch copy so
    # the seeds in the source tree stay as committed.
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${target}-corpus)
    add_test(NAME fuzz.${target}
             COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                     ${PROJECT_SOURCE_DIR}/scripts/fuzz-run $<TARGET_FILE:${target}> ${ARG_CORPUS}
                     ${work} ${ARG_RUNS})
    set_tests_properties(fuzz.${target} PROPERTIES LABELS fuzz TIMEOUT 1500)
endfunction()
