#pragma once
// What a worker serves on every wake-up besides its jobs: an open channel whose output goes
// to the UI thread, an SFTP session.

class WorkerService {
public:
    virtual ~WorkerService() = default;

    // Does what is due; true when anything happened.
    virtual bool service() = 0;
    // Input already taken off the socket waits in libssh for `service`; the worker must not
    // sleep on the socket then.
    virtual bool hasBufferedInput() const { return false; }
    virtual bool finished() const = 0;
    // The connection ended under it.
    virtual void reportClosed() = 0;
};
