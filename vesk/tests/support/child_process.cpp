/*
 * Runs a program with its standard input and output connected to this process by pipes. The
 * constructor starts it, `readLine` follows its output, and `wait` closes its input and collects
 * its status. The destructor also waits, so no child outlives its object.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace vesk::test {

ChildProcess::ChildProcess(const std::vector<std::string>& arguments) {
    int input[2];
    int output[2];
    // Close-on-exec keeps the parent's pipe ends out of the child; if the child held the write end
    // of its own input, it would never see end of file. The copies made by `dup2` on 0 and 1 do
    // not carry the flag.
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make pipes for a child process");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // The child's ends are closed here after the spawn, so that `readLine` sees end of file once
    // the child has gone.
    const int result = posix_spawnp(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    _input = input[1];
    _output = output[0];
    if (result != 0) {
        throw std::runtime_error("cannot start " + arguments[0]);
    }
}

ChildProcess::~ChildProcess() {
    wait();
    if (_output >= 0) {
        ::close(_output);
    }
}

std::string ChildProcess::readLine() {
    std::string line;
    char ch;
    while (true) {
        // Reading one byte at a time leaves everything after the newline in the pipe for the next
        // call.
        const ssize_t count = ::read(_output, &ch, 1);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0 || ch == '\n') {
            return line;
        }
        line.push_back(ch);
    }
}

void ChildProcess::closeInput() {
    if (_input >= 0) {
        ::close(_input);
        _input = -1;
    }
}

int ChildProcess::wait() {
    closeInput();
    if (_pid < 0) {
        return -1;
    }
    int status = 0;
    while (waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The process is reaped, so a second call, such as the destructor's, returns -1 at once.
    _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string helperPath() {
    return VESK_TEST_HELPER;
}

}  // namespace vesk::test
