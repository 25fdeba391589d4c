# Warnings and sanitizer flags shared by every target of the project.
add_compile_options(-Wall -Wextra)

# scripts/test turns this on under CI: a warning there fails the build.
option(KORVANE_WERROR "Treat warnings as errors" OFF)
if(KORVANE_WERROR)
    add_compile_options(-Werror)
endif()

# ON (or address): AddressSanitizer with leak checks and UndefinedBehaviorSanitizer, the tree CI
# runs every test in. thread: ThreadSanitizer, for the threaded tests of scripts/stress.
# UBSan's checks recover, so that a report inside a system header can be suppressed by name
# (scripts/ubsan.supp); UBSAN_OPTIONS=halt_on_error=1 stops at every other one.
set(KORVANE_SANITIZE OFF CACHE STRING "Sanitizers: OFF, ON (address and undefined) or thread")
if(KORVANE_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -O1)
    add_link_options(-fsanitize=thread)
elseif(KORVANE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fsanitize-recover=undefined -O1)
    add_link_options(-fsanitize=address,undefined)
    # gcc 12 at -O1 under ASan reports std::optional members as maybe used uninitialized
    # where every path sets them first.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-Wno-maybe-uninitialized)
    endif()
endif()

# Line tables are all that a sanitizer's or libFuzzer's report needs to name files and lines,
# and they are cheaper to build than full debug information.
if(KORVANE_SANITIZE OR KORVANE_FUZZ)
    add_compile_options(-g1)
endif()

if(KORVANE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KORVANE_FUZZ needs clang (configure with CXX=clang++)")
endif()

# The fuzz tree instruments the libraries for coverage and runs them under both sanitizers.
if(KORVANE_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Unity builds: each target compiles its sources in batches, so that the heavy headers (Qt,
# QCoro, nlohmann-json) are parsed and their templates instantiated once per batch instead of
# once per file; a clean build takes a fraction of the time. Within one target, names at file
# scope in anonymous namespaces (and static ones) must therefore differ from file to file.
# -DCMAKE_UNITY_BUILD=OFF builds file by file: quicker while editing one file, and a check
# that every file includes what it uses.
if(NOT DEFINED CMAKE_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
endif()
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
endif()
# gcc reads each source of a unity file as an included file, and so warns of coroutine frames
# holding a type of the source's own anonymous namespace; in one unit that is no fault.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
endif()

# lld links the test programs about three times faster than the default linker (gold, its
# fallback, twice as fast); linking is a good part of a build with many test programs.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld KORVANE_LINKER_LLD)
if(KORVANE_LINKER_LLD)
    add_link_options(-fuse-ld=lld)
else()
    check_linker_flag(CXX -fuse-ld=gold KORVANE_LINKER_GOLD)
    if(KORVANE_LINKER_GOLD)
        add_link_options(-fuse-ld=gold)
    endif()
endif()
