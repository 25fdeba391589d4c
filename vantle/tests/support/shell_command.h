#pragma once
// Runs a command line through the shell and returns what it wrote to standard output.

#include <string>

namespace vantle::test_support {

std::string runShellCommand(const std::string& command);

}  // namespace vantle::test_support
