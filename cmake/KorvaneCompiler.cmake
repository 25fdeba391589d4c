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

if(KORVANE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KORVANE_FUZZ needs clang (configure with CXX=clang++)")
endif()

# The fuzz tree instruments the libraries for coverage and runs them under both sanitizers.
if(KORVANE_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
