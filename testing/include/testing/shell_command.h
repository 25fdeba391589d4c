#pragma once
// A command line of this machine run through the shell, for tests and benchmarks that set up
// or read what a peer sees.

#include <cstdio>
#include <string>

namespace testing_support {

// What the command wrote to its standard output; empty when the shell could not start.
inline std::string runShellCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, n);
        }
        pclose(pipe);
    }
    return output;
}

}  // namespace testing_support
