#pragma once
// A port the server listens on for us (a remote forward), as the UI thread sees it: each
// connection made to it arrives as a channel, in order. A channel arrives paused, so that
// none of its output is missed before its reader listens: nothing of it is read until
// resume(). The forward ends when cancelled, destroyed, or when its connection ends.

#include "platform/ssh/ssh_channel.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <deque>
#include <memory>

class WorkerMailbox;

class SshRemoteForward : public QObject {
    Q_OBJECT
public:
    ~SshRemoteForward() override;  // cancels

    // The port the server listens on (the one it chose when 0 was asked for).
    int boundPort() const { return _boundPort; }
    bool isActive() const { return !_ended; }

    // The next forwarded connection, or nothing once the forward has ended. The caller
    // keeps the forward alive while it waits.
    QCoro::Task<std::shared_ptr<SshChannel>> nextChannel();
    // Asks the server to stop listening; channels already open stay.
    void cancel();

signals:
    // A channel arrived, or the forward ended.
    void updated();

private:
    friend class SshClient;
    friend class WorkerRemoteForwards;

    SshRemoteForward(std::shared_ptr<WorkerMailbox> mailbox, QString address);
    void deliverChannel(int channelId);
    void deliverEnded();

    std::shared_ptr<WorkerMailbox> _mailbox;
    QString _address;
    int _boundPort = 0;
    std::deque<std::shared_ptr<SshChannel>> _arrived;
    bool _ended = false;
};
