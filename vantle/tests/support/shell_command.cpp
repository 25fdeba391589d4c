/*
 * Collects the command's output in chunks of up to 4096 bytes; a failed popen and a silent command
 * both give an empty string.
 */
#include "support/shell_command.h"

#include <cstdio>

namespace vantle::test_support {

std::string runShellCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    return out;
}

}  // namespace vantle::test_support
