#pragma once
// What the SSH tests share: connect options for the loopback sshd, running a coroutine to
// its end, waiting on the event loop, and reading the server's side through this machine's
// own files (the test runs as root beside the server).

#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_error.h"
#include "platform/ssh/worker_threads.h"
#include "scripted_ui_feedback.h"
#include "testing/files.h"
#include "testing/peer.h"
#include "testing/shell_command.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace ssh_test {

using testing_support::readFile;
void writeFile(const std::string& path, const std::string& text);
using testing_support::runShellCommand;

// Options for the fixture's user with a password login and a copy of the fixture's known
// hosts in the test's own folder.
SshConnectOptions passwordOptions(const testing_support::PeerEnv& sshd);
SshConnectOptions keyOptions(const testing_support::PeerEnv& sshd, const std::string& keyFile,
                             std::optional<QString> passphrase);

// Connects and logs in, failing the test on an error.
std::unique_ptr<SshClient> connected(SshConnectOptions options);

// Waits on the event loop until `done` holds; false after `milliseconds`.
bool waitUntil(const std::function<bool()>& done, int milliseconds = 15000);

// Runs `task` to its end on the event loop and returns its result or throws its exception
// (QCoro::waitFor would wait forever for a task that throws).
template <class T>
T await(QCoro::Task<T> task) {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    bool done = false;
    [](QCoro::Task<T> inner, auto& value, std::exception_ptr& failure,
       bool& finished) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
                value = true;
            } else {
                value = co_await std::move(inner);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
    }(std::move(task), result, error, done);
    if (!waitUntil([&] { return done; }, 120000)) {
        throw std::runtime_error("the coroutine did not finish");
    }
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*result);
    }
}

// The message of the SshError that `task` ends with, or "" when it succeeds.
template <class T>
QString errorOf(QCoro::Task<T> task, SshError::Kind* kind = nullptr) {
    try {
        await(std::move(task));
    } catch (const SshError& error) {
        if (kind != nullptr) {
            *kind = error.kind();
        }
        return error.message();
    }
    return {};
}

// Everything a channel prints, collected as it arrives.
struct Collector {
    QByteArray output;
    QByteArray errorOutput;
    bool remoteEof = false;
    bool closed = false;
    explicit Collector(SshChannel& channel);
    bool waitFor(const QByteArray& text, int milliseconds = 15000);
};

// The connection workers' threads and the sockets of this process, for checking that a
// connection left nothing behind. Threads are told by name: a sanitizer's own may start late.
int workerThreadCount();
int socketCount();

}  // namespace ssh_test
