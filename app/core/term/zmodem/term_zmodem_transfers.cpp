#include "core/term/zmodem/term_zmodem_transfers.h"

#include "common/async_task.h"
#include "common/console.h"
#include "common/ui_feedback.h"
#include "common/visible_text.h"
#include "core/common/instance_registry.h"
#include "core/common/util/file_util.h"
#include "core/common/util/with_progress.h"
#include "core/logic/config/config_service_logic.h"
#include "core/model/supervisory_models/size_formatter.h"
#include "core/term/terminal_text.h"
#include "core/term/zmodem/file_read_stream.h"
#include "core/term/zmodem/stored_file_name.h"

#include "vantle/terminal.h"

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
                            (*stored == _offered ? QString() : QStringLiteral(" as ") + *stored) +
                            QStringLiteral("\r\n"));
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

// Where the folder picker opens: the SFTP download folder of the settings, made when
// missing; the picker's own choice when the setting is empty.
QCoro::Task<QString> downloadFolder() {
    const auto configs = InstanceRegistry::findOrPut<ConfigServiceLogic>();
    QCoro::Task<std::shared_ptr<ConfigItem>> loading =
        configs->loadConfig(QStringLiteral("sftp_download_path"));
    const std::shared_ptr<ConfigItem> item = co_await std::move(loading);
    const QString folder = item ? item->textValue().value_or(QString()) : QString();
    if (!folder.isEmpty()) {
        QCoro::Task<> making = ensureDirectoryExists(folder);
        co_await std::move(making);
    }
    co_return folder;
}

// Any output can start an offer (a line in a log being followed will do), so nothing is
// written before the user has said yes to this very file; the refusal is the default.
QCoro::Task<bool> askToReceive(const QString& host, const QString& shownName,
                               std::optional<uint64_t> size) {
    const QString sizeText =
        size ? SizeFormatter::formatSize(int64_t(*size)) : QStringLiteral("大小未知");
    QCoro::Task<bool> asking = UiFeedback::current().confirm(
        QStringLiteral("接收文件"),
        QStringLiteral("%1 请求发送文件：%2（%3）").arg(host, shownName, sizeText),
        QStringLiteral("接收"), QStringLiteral("拒绝"), AcceptStyle::Guarded);
    co_return co_await std::move(asking);
}

QCoro::Task<> _handleFileOffer(TerminalRef terminal, QString host,
                               std::shared_ptr<vantle::ZModemOffer> offer) {
    const vantle::ZmodemFileInfo info = offer->info();
    printLine(describe(info));
    const QString offered = QString::fromStdString(info.fileName);
    const QString shown = visibleText(offered);
    const std::optional<QString> stored = storedFileName(offered);
    if (!stored) {
        offer->skip();
        co_return;
    }
    QCoro::Task<bool> asking = askToReceive(host, shown, info.size);
    const bool wanted = co_await std::move(asking);
    if (!wanted) {
        offer->skip();
        co_return;
    }
    QCoro::Task<QString> finding = downloadFolder();
    const QString start = co_await std::move(finding);
    QCoro::Task<std::optional<QString>> picking =
        UiFeedback::current().askFolder(QStringLiteral("选择保存 %1 的文件夹").arg(shown), start);
    const std::optional<QString> folder = co_await std::move(picking);
    if (!folder) {
        offer->skip();
        co_return;
    }
    auto download = std::make_shared<Download>(terminal, shown, *folder, *stored);
    if (!download->open()) {
        offer->skip();
        show(terminal,
             QStringLiteral("\r\n") + shown + QStringLiteral(": ") + download->errorString());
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
            auto progress =
                std::make_shared<WithProgress>([terminal, name, size, offset](int64_t count) {
                    writeProgress(terminal, name, count, int64_t(size));
                    // The line ends with the file, so that the shell's prompt starts a line
                    // of its own.
                    if (offset + uint64_t(count) == size) {
                        show(terminal, QStringLiteral("\r\n"));
                    }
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
                                  std::weak_ptr<vantle::Terminal> terminal, QString host) {
    multiplexer.onFileOffered = [terminal, host](std::shared_ptr<vantle::ZModemOffer> offer) {
        runDetached(_handleFileOffer(terminal, host, std::move(offer)));
    };
    multiplexer.onFileRequested = [terminal](vantle::ZmodemMultiplexer::FileRequestAnswer answer) {
        runDetached(_handleFileRequest(terminal, std::move(answer)));
    };
}
