#pragma once
// A pty shell in the shape the ZMODEM multiplexer reads and writes: the shell's output as a
// stream its one reader may pause, the shell's input as a sink that says when enough is
// queued (the time comes from the TimerSource). Pausing the reader pauses the shell's channel;
// output already on its way waits here, in order, until it resumes.

#include "vantle/zmodem/byte_stream.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>

class SshShell;

class ShellOutputStream final : public vantle::ByteStream {
public:
    explicit ShellOutputStream(std::shared_ptr<SshShell> shell);
    ~ShellOutputStream() override;

    std::unique_ptr<vantle::ByteSubscription> listen(vantle::ByteReader reader) override;

private:
    class Subscription;
    struct Reading;

    std::weak_ptr<SshShell> _shell;
    std::shared_ptr<Reading> _reading;
};

class ShellInputSink final : public vantle::ByteSink {
public:
    explicit ShellInputSink(std::shared_ptr<SshShell> shell);
    ~ShellInputSink() override;

    bool write(std::string_view bytes) override;
    void setDrainedHandler(std::function<void()> handler) override;

private:
    std::weak_ptr<SshShell> _shell;
    std::unique_ptr<QObject> _context;
    std::function<void()> _drained;
    bool _full = false;
};
