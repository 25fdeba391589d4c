#pragma once
// What a worker serves on every wake-up besides its jobs: an open channel whose output goes
// to the UI thread or to a socket, an SFTP session.

#include <poll.h>

#include <vector>

class WorkerService {
public:
    virtual ~WorkerService() = default;

    // Does what is due; true when anything happened.
    virtual bool service() = 0;
    virtual bool finished() const = 0;
    // Adds the descriptors besides the session's whose readiness it waits for.
    virtual void watch(std::vector<pollfd>&) const {}
    // The connection ended under it.
    virtual void reportClosed() = 0;
};
