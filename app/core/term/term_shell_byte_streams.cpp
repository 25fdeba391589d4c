/*
 * Adapts a pty shell to a byte stream and a byte sink, with flow control in both directions.
 * Output chunks pass through a queue that one delivery loop empties, so a pause holds them in
 * order and the end follows the last chunk. Input goes straight to the shell, and the sink reports
 * when the backlog reaches the mark and when it has fallen below again. Both hold the shell
 * weakly, so neither keeps it alive.
 */
#include "core/term/term_shell_byte_streams.h"

#include "platform/ssh/ssh_channel.h"

#include <string>

namespace {

// The shell's input may hold this much before the multiplexer is asked to wait.
constexpr qint64 kInputHighWater = 256 * 1024;

}  // namespace

struct ShellOutputStream::Reading {
    vantle::ByteReader reader;
    std::deque<QByteArray> waiting;
    bool paused = false;
    bool ended = false;
    std::unique_ptr<QObject> context = std::make_unique<QObject>();

    // The pause state and the context are tested again for each chunk, because onData may pause or
    // cancel from inside the call. If the first of three chunks causes a pause, the other two stay
    // queued until resume.
    void deliver() {
        while (!paused && context && !waiting.empty()) {
            const QByteArray chunk = std::move(waiting.front());
            waiting.pop_front();
            reader.onData(std::string_view(chunk.constData(), std::size_t(chunk.size())));
        }
        if (!paused && context && waiting.empty() && ended) {
            // Dropping the context first detaches the listeners and keeps a later deliver() from
            // reporting the end twice.
            context.reset();
            reader.onEnd(true);
        }
    }
};

// Pausing the reader pauses the channel too, so that what waits here is only what was
// already on its way.
class ShellOutputStream::Subscription final : public vantle::ByteSubscription {
public:
    Subscription(std::shared_ptr<Reading> reading, std::weak_ptr<SshShell> shell)
        : _reading(std::move(reading)), _shell(std::move(shell)) {}
    ~Subscription() override { cancel(); }
    void pause() override {
        _reading->paused = true;
        if (const auto shell = _shell.lock()) {
            shell->pause();
        }
    }
    void resume() override {
        _reading->paused = false;
        if (const auto shell = _shell.lock()) {
            shell->resume();
        }
        _reading->deliver();
    }
    void cancel() override {
        _reading->context.reset();
        _reading->waiting.clear();
        // A channel left paused by a cancelled reader would stay stalled, so it is set going
        // again.
        if (const auto shell = _shell.lock(); shell && _reading->paused) {
            shell->resume();
        }
    }

private:
    std::shared_ptr<Reading> _reading;
    std::weak_ptr<SshShell> _shell;
};

ShellOutputStream::ShellOutputStream(std::shared_ptr<SshShell> shell) : _shell(shell) {}

ShellOutputStream::~ShellOutputStream() = default;

std::unique_ptr<vantle::ByteSubscription> ShellOutputStream::listen(vantle::ByteReader reader) {
    auto reading = std::make_shared<Reading>();
    reading->reader = std::move(reader);
    if (const auto shell = _shell.lock()) {
        QObject* context = reading->context.get();
        // Held weakly by the connections: the reading owns the context they end with, so a strong
        // capture would form a cycle.
        const std::weak_ptr<Reading> weak = reading;
        QObject::connect(shell.get(), &SshChannel::received, context,
                         [weak](const QByteArray& chunk) {
                             if (const auto reading = weak.lock()) {
                                 reading->waiting.push_back(chunk);
                                 reading->deliver();
                             }
                         });
        QObject::connect(shell.get(), &SshChannel::closed, context, [weak] {
            if (const auto reading = weak.lock()) {
                reading->ended = true;
                reading->deliver();
            }
        });
    } else {
        reading->ended = true;
    }
    _reading = reading;
    return std::make_unique<Subscription>(reading, _shell);
}

ShellInputSink::ShellInputSink(std::shared_ptr<SshShell> shell)
    : _shell(shell), _context(std::make_unique<QObject>()) {
    QObject::connect(shell.get(), &SshChannel::bytesWritten, _context.get(), [this] {
        const auto shell = _shell.lock();
        if (_full && shell && shell->bytesToWrite() < kInputHighWater) {
            // Cleared before the handler runs, as the handler may write and fill the queue again.
            _full = false;
            if (_drained) {
                _drained();
            }
        }
    });
}

ShellInputSink::~ShellInputSink() = default;

bool ShellInputSink::write(std::string_view bytes) {
    const auto shell = _shell.lock();
    if (!shell) {
        // The bytes are dropped; false would make the caller wait for a drain that never comes.
        return true;
    }
    shell->write(QByteArray(bytes.data(), qsizetype(bytes.size())));
    // False asks for a pause, but the bytes are already handed over. A backlog of 262144 counts as
    // full, 262143 does not.
    _full = shell->bytesToWrite() >= kInputHighWater;
    return !_full;
}

void ShellInputSink::setDrainedHandler(std::function<void()> handler) {
    _drained = std::move(handler);
}
