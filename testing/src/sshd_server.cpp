/*
 * Starts and stops a private sshd by running a fixture script with "start" or "stop" and a folder.
 * That folder is what ties the two calls together: the constructor picks a fresh one, the script
 * gets it on start, the peer's settings are read from its env file, and the destructor passes it
 * again to stop the same server.
 */
#include "testing/sshd_server.h"

#include "testing/private_home.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace testing_support {
namespace {

// Runs the fixture script with `arguments`, its output going to the test's; its exit code.
int runFixture(const std::vector<std::string>& arguments) {
    const std::string script = (sourceDir() / "scripts/fixtures/sshd").string();
    std::vector<char*> argv{const_cast<char*>(script.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, script.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    // A script ended by a signal has no exit code, so it gives -1, like a failed spawn.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path nextFolder() {
    // A test may start several; their folders stay apart within its private folder.
    static int started = 0;
    return testRoot() / ("sshd-" + std::to_string(++started));
}

}  // namespace

SshdServer::SshdServer(const std::vector<std::string>& configLines) : _dir(nextFolder()) {
    std::vector<std::string> arguments{"start", _dir.string()};
    for (const std::string& line : configLines) {
        // Each line travels as its own pair: one line "A no" gives start, folder, -o, "A no".
        arguments.push_back("-o");
        arguments.push_back(line);
    }
    if (const int code = runFixture(arguments); code != 0) {
        // The destructor does not run when the constructor throws, so whatever did start is
        // stopped here.
        runFixture({"stop", _dir.string()});
        throw std::runtime_error("the sshd fixture did not start (exit " + std::to_string(code) +
                                 "): its output is above");
    }
    _env = PeerEnv::fromFile(_dir / "env", _whyNot);
}

SshdServer::~SshdServer() {
    runFixture({"stop", _dir.string()});
}

}  // namespace testing_support
