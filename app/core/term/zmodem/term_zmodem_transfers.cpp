#include "core/term/zmodem/term_zmodem_transfers.h"

#include "common/async_task.h"
#include "common/console.h"
#include "common/ui_feedback.h"
#include "core/common/util/with_progress.h"
#include "core/term/terminal_text.h"
#include "core/term/zmodem/file_read_stream.h"

#include "vantle/terminal.h"
#include "vantle/zmodem/file_info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUuid>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>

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

// How many names "<name> (n)" a download tries beside an existing file of its name.
constexpr int kFreeNameTries = 1000;

// "name (n).ext" for n >= 1, as browsers number a second download of a name; a name whose
// only dot leads it (".bashrc") gets the number at its end.
QString numberedName(const QString& name, int n) {
    if (n == 0) {
        return name;
    }
    const QString number = QStringLiteral(" (%1)").arg(n);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? name + number : name.left(dot) + number + name.mid(dot);
}

QString systemErrorText() {
    return qt_error_string(errno);
}

// One file on its way to disk. It is written into a new file of its own in the chosen folder
// and, once complete, takes the first free name of "<name>", "<name> (1)", ... there: an
// existing file is never replaced, whatever the host offered. It lives through its reader's
// callbacks until it ends.
class Download : public std::enable_shared_from_this<Download> {
public:
    Download(TerminalRef terminal, QString offered, QString folder, QString name)
        : _terminal(std::move(terminal)),
          _offered(std::move(offered)),
          _folder(std::move(folder)),
          _name(std::move(name)),
          _part(QDir(_folder).filePath(
              QStringLiteral(".zmodem-%1.part").arg(QUuid::createUuid().toString(QUuid::Id128)))) {}

    bool open() {
        // O_EXCL: the part is a new file of ours, never one planted under its name.
        const int fd = ::open(QFile::encodeName(_part).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            _openError = systemErrorText();
            return false;
        }
        return _file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    }
    QString errorString() const { return _openError.isEmpty() ? _file.errorString() : _openError; }

    void receive(std::shared_ptr<vantle::ByteStream> data, std::optional<uint64_t> length) {
        auto progress = std::make_shared<WithProgress>(
            [terminal = _terminal, name = _offered, length](int64_t count) {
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
            _discard();
            _release();
            return;
        }
        errno = 0;
        if (!_file.flush()) {
            const int reason = errno;
            _fail(reason != 0 ? qt_error_string(reason) : _file.errorString());
            return;
        }
        _file.close();
        const std::optional<QString> stored = _store();
        if (!stored) {
            return;
        }
        show(_terminal, QStringLiteral("\r\nReceived ") + _offered +
                            (*stored == _offered ? QString() : QStringLiteral(" as ") + *stored));
        _release();
    }

    // Renames the part to the first free name without replacing anything (RENAME_NOREPLACE
    // decides, so a file made meanwhile is not replaced either); the name it took.
    std::optional<QString> _store() {
        const QByteArray part = QFile::encodeName(_part);
        for (int n = 0; n < kFreeNameTries; ++n) {
            const QString name = numberedName(_name, n);
            const QByteArray target = QFile::encodeName(QDir(_folder).filePath(name));
            if (::renameat2(AT_FDCWD, part.constData(), AT_FDCWD, target.constData(),
                            RENAME_NOREPLACE) == 0) {
                return name;
            }
            if (errno != EEXIST) {
                _fail(systemErrorText());
                return std::nullopt;
            }
        }
        _fail(QStringLiteral("no free name beside ") + _name);
        return std::nullopt;
    }

    void _discard() {
        _file.close();
        QFile::remove(_part);
    }

    void _fail(const QString& error) {
        _discard();
        show(_terminal, QStringLiteral("\r\n") + _offered + QStringLiteral(": ") + error);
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
    // The name as the host offered it, which the terminal's lines show.
    const QString _offered;
    const QString _folder;
    // Its last path component, the name it is stored under when that is free.
    const QString _name;
    const QString _part;
    QFile _file;
    QString _openError;
    std::unique_ptr<vantle::ByteSubscription> _subscription;
    bool _done = false;
};

QCoro::Task<> _handleFileOffer(TerminalRef terminal, std::shared_ptr<vantle::ZModemOffer> offer) {
    const vantle::ZmodemFileInfo info = offer->info();
    printLine(describe(info));
    const QString offered = QString::fromStdString(info.fileName);
    const std::optional<std::string> plain = vantle::zmodem::plainFileName(info.fileName);
    if (!plain) {
        offer->skip();
        co_return;
    }
    QCoro::Task<std::optional<QString>> asking =
        UiFeedback::current().askFolder(QStringLiteral("选择保存 %1 的文件夹").arg(offered));
    const std::optional<QString> folder = co_await std::move(asking);
    if (!folder) {
        offer->skip();
        co_return;
    }
    auto download =
        std::make_shared<Download>(terminal, offered, *folder, QString::fromStdString(*plain));
    if (!download->open()) {
        offer->skip();
        show(terminal,
             QStringLiteral("\r\n") + offered + QStringLiteral(": ") + download->errorString());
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
