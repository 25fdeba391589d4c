/*
 * Feeds a local file to a reader in chunks, by way of zero-delay timers. listen() opens the file
 * and schedules the first turn; pump() reads, hands the bytes on and schedules the next, until the
 * file ends, a read fails or the reader pauses or cancels. The subscription and the timers work on
 * one shared Reading, whose context doubles as the mark that callbacks are still wanted.
 */
#include "core/term/zmodem/file_read_stream.h"

#include <QFile>
#include <QObject>
#include <QTimer>

namespace {

constexpr qint64 kChunkSize = 64 * 1024;
// Chunks read in one turn of the event loop before it gets its turn again.
constexpr int kChunksPerTurn = 16;

}  // namespace

struct FileReadStream::Reading {
    vantle::ByteReader reader;
    std::function<void(const QString&)> onError;
    QFile file;
    bool paused = false;
    bool scheduled = false;
    bool ended = false;
    std::unique_ptr<QObject> context = std::make_unique<QObject>();

    // At most one turn is pending: a resume during a turn may already schedule the next, and the
    // call at the end of that turn then does nothing.
    void schedule(const std::shared_ptr<Reading>& self) {
        if (scheduled || paused || ended || !context) {
            return;
        }
        scheduled = true;
        QTimer::singleShot(0, context.get(), [weak = std::weak_ptr<Reading>(self)] {
            // The lock keeps the Reading alive for the whole turn, even if a callback destroys the
            // subscription.
            if (const auto reading = weak.lock()) {
                reading->scheduled = false;
                reading->pump(reading);
            }
        });
    }

    void pump(const std::shared_ptr<Reading>& self) {
        // One turn reads at most 16 chunks of 64 KiB, 1 MiB in all. The conditions are tested
        // after each chunk because onData may pause or cancel.
        for (int chunk = 0; chunk < kChunksPerTurn && !paused && !ended && context; ++chunk) {
            const QByteArray bytes = file.read(kChunkSize);
            if (bytes.isEmpty()) {
                // An empty read means the end of the file or an error, and the file's error state
                // tells which. An empty file thus ends complete without any data.
                const bool failed = file.error() != QFileDevice::NoError;
                if (failed && onError) {
                    onError(file.errorString());
                }
                end(!failed);
                return;
            }
            reader.onData(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        }
        schedule(self);
    }

    void end(bool complete) {
        ended = true;
        file.close();
        // onError may have cancelled, and then no end is reported; otherwise leaving first makes
        // onEnd the last callback.
        if (context) {
            leave();
            reader.onEnd(complete);
        }
    }

    // No callback after this. The context goes later: this may run inside its own call.
    void leave() {
        if (context) {
            context.release()->deleteLater();
        }
    }
};

class FileReadStream::Subscription final : public vantle::ByteSubscription {
public:
    explicit Subscription(std::shared_ptr<Reading> reading) : _reading(std::move(reading)) {}
    ~Subscription() override { cancel(); }
    void pause() override { _reading->paused = true; }
    void resume() override {
        _reading->paused = false;
        _reading->schedule(_reading);
    }
    void cancel() override {
        _reading->leave();
        _reading->file.close();
    }

private:
    std::shared_ptr<Reading> _reading;
};

FileReadStream::FileReadStream(QString path, uint64_t offset,
                               std::function<void(const QString&)> onError)
    : _path(std::move(path)), _offset(offset), _onError(std::move(onError)) {}

FileReadStream::~FileReadStream() = default;

std::unique_ptr<vantle::ByteSubscription> FileReadStream::listen(vantle::ByteReader reader) {
    auto reading = std::make_shared<Reading>();
    reading->reader = std::move(reader);
    reading->onError = _onError;
    reading->file.setFileName(_path);
    if (!reading->file.open(QIODevice::ReadOnly) || !reading->file.seek(qint64(_offset))) {
        const QString error = reading->file.errorString();
        // Ended from the event loop, as a reader expects no callback from within listen().
        QTimer::singleShot(0, reading->context.get(), [reading, error] {
            if (reading->onError) {
                reading->onError(error);
            }
            reading->end(false);
        });
    } else {
        reading->schedule(reading);
    }
    return std::make_unique<Subscription>(reading);
}
