/*
 * Starts a child process and gives the test non-blocking descriptors to talk to it. onPipes() uses
 * two pipes, shell() a pseudo-terminal whose single descriptor serves both directions. The object
 * owns the child and the descriptors: exited() collects the exit code without waiting, and the
 * destructor closes the descriptors and kills a child that still runs.
 */
#include "peer_process.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace vantle::testing {
namespace {

void nonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// A peer that exits leaves a pipe whose writes fail: the test then reads its exit code
// rather than dying of SIGPIPE. The peer itself keeps the default.
void ignoreBrokenPipes() {
    ::signal(SIGPIPE, SIG_IGN);
}

// Runs in the child and never returns: it exits with 126 if the folder cannot be entered and with
// 127 if the program cannot be started.
[[noreturn]] void run(const std::vector<std::string>& command,
                      const std::filesystem::path& folder) {
    ::signal(SIGPIPE, SIG_DFL);
    if (::chdir(folder.c_str()) != 0) {
        ::_exit(126);
    }
    std::vector<char*> arguments;
    for (const auto& argument : command) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    ::execvp(arguments[0], arguments.data());
    ::_exit(127);
}

}  // namespace

PeerProcess PeerProcess::onPipes(const std::vector<std::string>& command,
                                 const std::filesystem::path& folder) {
    ignoreBrokenPipes();
    int toChild[2];
    int fromChild[2];
    // Without O_CLOEXEC the program would inherit the write end of its own stdin and never see it
    // end. The copies made by dup2 do not carry the flag and stay open.
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        run(command, folder);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    nonBlocking(toChild[1]);
    nonBlocking(fromChild[0]);
    return PeerProcess(pid, fromChild[0], toChild[1]);
}

PeerProcess PeerProcess::shell(const std::filesystem::path& folder) {
    ignoreBrokenPipes();
    int master = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
        throw std::runtime_error("forkpty failed");
    }
    if (pid == 0) {
        ::setenv("PS1", "$ ", 1);
        ::setenv("TERM", "dumb", 1);
        ::setenv("HISTFILE", "/dev/null", 1);
        run({"bash", "--norc", "--noprofile", "-i"}, folder);
    }
    nonBlocking(master);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    return PeerProcess(pid, master, master);
}

// The source is left with -1 in its pid and both descriptors, so its destructor closes and kills
// nothing.
PeerProcess::PeerProcess(PeerProcess&& other) noexcept
    : _pid(std::exchange(other._pid, -1)),
      _output(std::exchange(other._output, -1)),
      _input(std::exchange(other._input, -1)),
      _exitCode(other._exitCode) {}

PeerProcess::~PeerProcess() {
    if (_input >= 0 && _input != _output) {
        ::close(_input);
    }
    if (_output >= 0) {
        ::close(_output);
    }
    if (_pid > 0 && !exited()) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
    }
}

bool PeerProcess::exited() {
    if (_pid <= 0) {
        return true;
    }
    int status = 0;
    if (::waitpid(_pid, &status, WNOHANG) != _pid) {
        return false;
    }
    // A child killed by signal 9 gives 128 + 9 = 137.
    _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // The child is reaped and its pid may be reused; -1 keeps later calls from waiting for it or
    // killing it.
    _pid = -1;
    return true;
}

}  // namespace vantle::testing
