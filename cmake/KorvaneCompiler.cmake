# Warnings and sanitizer flags shared by every target of the project.
add_compile_options(-Wall -Wextra)

# scripts/test turns this on under CI: a warning there fails the build.
option(KORVANE_WERROR "Treat warnings as errors" OFF)
if(KORVANE_WERROR)
    add_compile_options(-Werror)
endif()

if(KORVANE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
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
