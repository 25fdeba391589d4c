#pragma once
// lrzsz and bash as the host side of a session: a program on pipes, or an interactive bash on
// a pseudo-terminal, as a user's shell over SSH would be. Both ends are non-blocking.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vantle::testing {

class PeerProcess {
public:
    // `program` with its arguments, in `folder`, its stdin and stdout on pipes.
    static PeerProcess onPipes(const std::vector<std::string>& command,
                               const std::filesystem::path& folder);
    // bash without start files, prompt "$ ", in `folder`, on a pseudo-terminal.
    static PeerProcess shell(const std::filesystem::path& folder);

    PeerProcess(PeerProcess&& other) noexcept;
    PeerProcess& operator=(PeerProcess&&) = delete;
    ~PeerProcess();

    int output() const { return _output; }  // what the process writes
    int input() const { return _input; }    // what it reads
    bool exited();                          // without waiting
    int exitCode() const { return _exitCode; }

private:
    PeerProcess(pid_t pid, int output, int input) : _pid(pid), _output(output), _input(input) {}

    pid_t _pid = -1;
    int _output = -1;
    int _input = -1;
    int _exitCode = -1;
};

}  // namespace vantle::testing
