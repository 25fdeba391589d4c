#pragma once
// The thread that owns one connection's libssh session: libssh sessions are not
// thread-safe, so every call on the session and its channels happens here. The session is
// non-blocking; the loop waits in poll() on the socket, on the mailbox's wake-up and on the
// sockets its channels carry, then
// runs the UI's commands, lets libssh read everything that has arrived, resumes the jobs
// whose wait is over and serves every channel, and goes round until nothing moves. A long
// SFTP transfer is a job like any other, so it never holds up a shell on the same
// connection.

#include "platform/ssh/ssh_handles.h"
#include "platform/ssh/worker_channel.h"
#include "platform/ssh/worker_job.h"
#include "platform/ssh/worker_mailbox.h"

#include <QPointer>
#include <QString>

#include <libssh/libssh.h>

#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class SshClient;

class SshWorker {
public:
    SshWorker(std::shared_ptr<WorkerMailbox> mailbox, QPointer<SshClient> client);
    ~SshWorker();
    SshWorker(const SshWorker&) = delete;
    SshWorker& operator=(const SshWorker&) = delete;

    // The thread's body: serves until the connection ends or is closed.
    void run();

    ssh_session session() const { return _session.get(); }
    // Where the files that uploads of this connection could not tidy up are recorded (see
    // remote_part_leftovers.h); empty: nowhere.
    const QString& uploadLeftoversPath() const { return _uploadLeftoversPath; }
    void setUploadLeftoversPath(QString path) { _uploadLeftoversPath = std::move(path); }
    const std::shared_ptr<WorkerMailbox>& mailbox() const { return _mailbox; }
    // What the channels of this connection grant the server together.
    const std::shared_ptr<WindowBudget>& windowBudget() const { return _windowBudget; }

    // `co_await until(ready)`: parks the calling job until ready() holds; with a deadline it
    // resumes once the deadline has passed too, with false.
    // The condition is taken by reference and wrapped here, not by the caller: g++ 12 may
    // destroy a temporary with a destructor inside a co_await expression twice, so callers
    // pass conditions that own something (shared pointers) as named variables.
    template <class Ready>
    auto until(const Ready& ready, std::optional<WorkerClock::time_point> deadline = std::nullopt) {
        struct Awaiter {
            SshWorker& worker;
            WorkerWait wait;
            bool await_ready() { return wait.ready(); }
            void await_suspend(std::coroutine_handle<> handle) {
                wait.handle = handle;
                worker._waits.push_back(&wait);
            }
            bool await_resume() const { return !wait.timedOut; }
        };
        return Awaiter{*this,
                       WorkerWait{std::function<bool()>(std::move(ready)), deadline, {}, false}};
    }

    // `co_await retry(call, result)`: repeats a non-blocking libssh call while it returns
    // `again` (it would block), leaving its last return value in `result`.
    template <class Call>
    auto retry(const Call& call, int& result, int again = SSH_AGAIN,
               std::optional<WorkerClock::time_point> deadline = std::nullopt) {
        return until([call, &result, again]() mutable { return (result = call()) != again; },
                     deadline);
    }

    void startJob(WorkerJob job);
    // The login succeeded: from now on a lost connection ends the worker.
    void markLoggedIn();
    // The login failed: the worker ends once its jobs have replied.
    void finish() { _finishing = true; }
    // Why the connection ended: the server's disconnect message, its closing of the
    // socket, or libssh's last error (a reset, a timeout).
    QString errorText() const;

    void addService(int id, std::shared_ptr<WorkerService> service);
    // The service of that id if it is of type T.
    template <class T>
    std::shared_ptr<T> find(int id) const {
        auto it = _services.find(id);
        return it == _services.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
    }
    WorkerChannel* findChannel(int id) const { return find<WorkerChannel>(id).get(); }
    // Asks the channel of that id, if it is still open, to close.
    void closeChannel(int id) const {
        if (WorkerChannel* channel = findChannel(id)) {
            channel->requestClose();
        }
    }
    const ssh_counter_struct& socketCounter() const { return _socket; }

private:
    bool resumeReadyJobs();
    bool serve();
    void pump();
    void waitForActivity();
    void reap();
    void shutdown();

    std::shared_ptr<WorkerMailbox> _mailbox;
    QPointer<SshClient> _client;
    // The packets libssh took off the socket, counted by libssh itself. Declared before the
    // session, which refers to it.
    ssh_counter_struct _received{};
    // The bytes libssh read from the connection's socket, counted by it; before the session too.
    ssh_counter_struct _socket{};
    SessionHandle _session;
    EventHandle _event;
    std::shared_ptr<WindowBudget> _windowBudget = std::make_shared<WindowBudget>();
    QString _uploadLeftoversPath;
    bool _loggedIn = false;
    bool _finishing = false;
    std::list<WorkerJob> _jobs;
    std::vector<WorkerWait*> _waits;
    std::map<int, std::shared_ptr<WorkerService>> _services;
};
