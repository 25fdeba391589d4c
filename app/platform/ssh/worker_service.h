#pragma once
// What a worker serves on every wake-up besides its jobs: an open channel whose output goes
// to the UI thread, an SFTP session.

class WorkerService {
public:
    virtual ~WorkerService() = default;

    // Does what is due; true when anything happened.
    virtual bool service() = 0;
    virtual bool finished() const = 0;
    // The connection ended under it.
    virtual void reportClosed() = 0;
};
