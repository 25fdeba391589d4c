#pragma once
// A second process for tests that need one (box locks, system-call traces): started with
// pipes on its standard input and output.

#include <string>
#include <vector>

namespace vesk::test {

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // One line of its standard output without the newline; empty at its end.
    std::string readLine();
    void closeInput();
    // Its exit status (closing its input first), or -1 when a signal ended it.
    int wait();

private:
    int _pid = -1;
    int _input = -1;
    int _output = -1;
};

// The helper program built beside the tests.
std::string helperPath();

}  // namespace vesk::test
