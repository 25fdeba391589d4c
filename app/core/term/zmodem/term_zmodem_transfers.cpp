#include "core/term/zmodem/term_zmodem_transfers.h"

#include "common/async_task.h"
#include "common/console.h"
#include "common/ui_feedback.h"
#include "core/common/util/with_progress.h"
#include "core/term/terminal_text.h"
#include "core/term/zmodem/file_read_stream.h"

#include "vantle/terminal.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

#include <cerrno>

namespace {

using TerminalRef = std::weak_ptr<vantle::Terminal>;

void show(const TerminalRef& weak, const QString& text) {
    if (const auto terminal = weak.lock()) {
        writeTerminal(*terminal, text);
    }
}

// "\r", erase to the end of the line, then "<name>: <percent>%" with one decimal.
void writeProgress(const TerminalRef& terminal, const QString& name, int64_t count,
                   int64_t length) {
    const double percent = double(count) / double(length) * 100.0;
    show(terminal, QStringLiteral("\r\x1b[K") + name + QStringLiteral(": ") +
                       QString::number(percent, 'f', 1) + QStringLiteral("%"));
}

QString describe(const vantle::ZmodemFileInfo& info) {
    const auto text = [](const auto& value) {
        return value ? QString::number(*value) : QStringLiteral("null");
    };
    return QStringLiteral(
               "ZmodemFileInfo{fileName: %1, size: %2, modificationTime: %3, mode: %4, "
               "filesRemaining: %5, bytesRemaining: %6}")
        .arg(QString::fromStdString(info.fileName), text(info.size), text(info.modificationTime),
             QString::fromStdString(info.mode), text(info.filesRemaining),
             text(info.bytesRemaining));
}

// One file on its way to disk. It lives through its reader's callbacks until it ends.
class Download : public std::enable_shared_from_this<Download> {
public:
    Download(TerminalRef terminal, QString name, QString path)
        : _terminal(std::move(terminal)), _name(std::move(name)), _file(path) {}

    bool open() { return _file.open(QIODevice::WriteOnly); }
    QString errorString() const { return _file.errorString(); }

    void receive(std::shared_ptr<vantle::ByteStream> data, std::optional<uint64_t> length) {
        auto progress = std::make_shared<WithProgress>(
            [terminal = _terminal, name = _name, length](int64_t count) {
                // No length, or none to speak of: no progress line.
                if (length && *length > 0) {
                    writeProgress(terminal, name, count, int64_t(*length));
                }
            });
        const std::shared_ptr<Download> self = shared_from_this();
        _subscription = progress->bind(std::move(data))
                            ->listen({[self](std::string_view bytes) { self->_write(bytes); },
                                      [self](bool complete) { self->_end(complete); }});
    }

private:
    void _write(std::string_view bytes) {
        if (_done) {
            return;
        }
        // A short write is followed by one that fails with the reason (a full disk).
        for (qint64 done = 0; done < qint64(bytes.size());) {
            errno = 0;
            const qint64 written = _file.write(bytes.data() + done, qint64(bytes.size()) - done);
            if (written <= 0) {
                // The file's own text of it says only "Unknown error".
                const int reason = errno;
                _fail(reason != 0 ? qt_error_string(reason) : _file.errorString());
                return;
            }
            done += written;
        }
    }

    void _end(bool complete) {
        if (_done) {
            return;
        }
        if (!complete) {
            // Cut short: the multiplexer has said so in the terminal.
            _file.cancelWriting();
            _file.commit();
            _release();
            return;
        }
        if (!_file.commit()) {
            _fail(_file.errorString());
            return;
        }
        show(_terminal, QStringLiteral("\r\nReceived ") + _name);
        _release();
    }

    void _fail(const QString& error) {
        _file.cancelWriting();
        _file.commit();
        show(_terminal, QStringLiteral("\r\n") + _name + QStringLiteral(": ") + error);
        // Leaving the stream before its end cancels the transfer.
        if (_subscription) {
            _subscription->cancel();
        }
        _release();
    }

    // The subscription may be the one whose callback is running: it goes from the event
    // loop, and with it the last hold on this download.
    void _release() {
        _done = true;
        std::shared_ptr<vantle::ByteSubscription> subscription(std::move(_subscription));
        QTimer::singleShot(0, [subscription] {});
    }

    const TerminalRef _terminal;
    const QString _name;
    QSaveFile _file;
    std::unique_ptr<vantle::ByteSubscription> _subscription;
    bool _done = false;
};

QCoro::Task<> _handleFileOffer(TerminalRef terminal, std::shared_ptr<vantle::ZModemOffer> offer) {
    const vantle::ZmodemFileInfo info = offer->info();
    printLine(describe(info));
    QCoro::Task<std::optional<QString>> asking = UiFeedback::current().askFolder();
    const std::optional<QString> folder = co_await std::move(asking);
    if (!folder) {
        offer->skip();
        co_return;
    }
    // The multiplexer hands over names already reduced to their last component.
    const QString name = QString::fromStdString(info.fileName);
    auto download = std::make_shared<Download>(terminal, name, QDir(*folder).filePath(name));
    if (!download->open()) {
        offer->skip();
        show(terminal,
             QStringLiteral("\r\n") + name + QStringLiteral(": ") + download->errorString());
        co_return;
    }
    download->receive(offer->accept(0), info.size);
}

std::shared_ptr<vantle::ZModemOffer> uploadOffer(const TerminalRef& terminal, const QString& path) {
    const QFileInfo file(path);
    const QString name = file.fileName();
    const uint64_t size = uint64_t(file.size());
    vantle::ZmodemFileInfo info;
    info.fileName = name.toStdString();
    info.size = size;
    info.mode = "100644";
    info.filesRemaining = 1;
    info.bytesRemaining = size;
    return std::make_shared<vantle::ZmodemOffer>(
        std::move(info),
        [terminal, path, name, size](uint64_t offset) {
            auto source =
                std::make_shared<FileReadStream>(path, offset, [terminal, name](const QString& e) {
                    show(terminal, QStringLiteral("\r\n") + name + QStringLiteral(": ") + e);
                });
            auto progress = std::make_shared<WithProgress>([terminal, name, size](int64_t count) {
                writeProgress(terminal, name, count, int64_t(size));
            });
            return progress->bind(std::move(source));
        },
        [terminal, name] { show(terminal, QStringLiteral("\r\nRejected ") + name); });
}

QCoro::Task<> _handleFileRequest(TerminalRef terminal,
                                 vantle::ZmodemMultiplexer::FileRequestAnswer answer) {
    QCoro::Task<std::optional<QString>> asking = UiFeedback::current().askFile();
    const std::optional<QString> path = co_await std::move(asking);
    vantle::ZmodemMultiplexer::Offers offers;
    if (path) {
        offers.push_back(uploadOffer(terminal, *path));
    }
    answer(std::move(offers));
}

}  // namespace

void TermZmodemTransfers::install(vantle::ZmodemMultiplexer& multiplexer,
                                  std::weak_ptr<vantle::Terminal> terminal) {
    multiplexer.onFileOffered = [terminal](std::shared_ptr<vantle::ZModemOffer> offer) {
        runDetached(_handleFileOffer(terminal, std::move(offer)));
    };
    multiplexer.onFileRequested = [terminal](vantle::ZmodemMultiplexer::FileRequestAnswer answer) {
        runDetached(_handleFileRequest(terminal, std::move(answer)));
    };
}
