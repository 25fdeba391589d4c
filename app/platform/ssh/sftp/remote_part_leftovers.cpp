/*
 * Keeps a text file of upload leftovers that several threads and processes share. An
 * UploadFileOnServer still holding a file when destroyed adds a line, uploadLeftovers() lists the
 * lines of one server, and forgetUploadLeftover() takes them out again. Both changes go through
 * changeRecord(), which reads the whole record, edits the list and writes it back under two locks.
 * Problems with the record are not reported to the caller.
 */
#include "platform/ssh/sftp/remote_part_leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <mutex>

namespace {

// Another process holds the record only for a read and a write.
constexpr int kRecordLockWaitMilliseconds = 10'000;

struct RecordLine {
    QByteArray server;
    UploadLeftover leftover;
};

// Never destroyed: a worker may drop its upload while the process exits.
std::mutex& recordMutex() {
    static std::mutex* const instance = new std::mutex;
    return *instance;
}

QByteArray sessionOption(ssh_session session, ssh_options_e option) {
    char* value = nullptr;
    if (ssh_options_get(session, option, &value) != SSH_OK || !value) {
        return {};
    }
    QByteArray text(value);
    // ssh_options_get() hands over a string the caller has to free, hence the copy first.
    ssh_string_free_char(value);
    return text;
}

// A damaged line is passed over: the record only ever saves work, it never decides it.
QList<RecordLine> readRecord(const QString& recordFile) {
    QList<RecordLine> lines;
    QFile file(recordFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return lines;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        // The text after the last newline is a single empty field and is dropped here too. An
        // empty third field passes, as it marks a part to remove.
        if (fields.size() != 3 || fields[0].isEmpty() || fields[1].isEmpty()) {
            continue;
        }
        lines.append(RecordLine{QByteArray::fromPercentEncoding(fields[0]),
                                {QByteArray::fromPercentEncoding(fields[1]),
                                 QByteArray::fromPercentEncoding(fields[2])}});
    }
    return lines;
}

void writeRecord(const QString& recordFile, const QList<RecordLine>& lines) {
    if (lines.isEmpty()) {
        QFile::remove(recordFile);
        return;
    }
    QByteArray text;
    for (const RecordLine& line : lines) {
        // Encoding turns a tab into %09 and a newline into %0A, so no name can break the line
        // format.
        text += line.server.toPercentEncoding() + '\t' + line.leftover.path.toPercentEncoding() +
                '\t' + line.leftover.restoreTo.toPercentEncoding() + '\n';
    }
    // QSaveFile replaces the record by a rename on commit(), so uploadLeftovers(), which takes no
    // lock file, finds either the old record or the new one whole.
    QSaveFile file(recordFile);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text);
        file.commit();
    }
}

// Changes the record under the lock of this process and of every other one that shares it.
template <typename Change>
void changeRecord(const QString& recordFile, Change change) {
    // Taken before the lock file, so that just one thread of this process at a time waits for the
    // other processes.
    const std::lock_guard guard(recordMutex());
    QDir().mkpath(QFileInfo(recordFile).absolutePath());
    QLockFile lock(recordFile + QStringLiteral(".lock"));
    if (!lock.tryLock(kRecordLockWaitMilliseconds)) {
        return;
    }
    // Read only once both locks are held: writing back an earlier copy would lose lines added in
    // between.
    QList<RecordLine> lines = readRecord(recordFile);
    change(lines);
    writeRecord(recordFile, lines);
}

}  // namespace

// The result is compared byte for byte with recorded lines, so the same machine reached under
// another host name counts as another server.
QByteArray serverOf(ssh_session session) {
    unsigned int port = 0;
    ssh_options_get_port(session, &port);
    return sessionOption(session, SSH_OPTIONS_USER) + '@' +
           sessionOption(session, SSH_OPTIONS_HOST) + ':' + QByteArray::number(port);
}

UploadFileOnServer::UploadFileOnServer(QString recordFile, QByteArray server)
    : _recordFile(std::move(recordFile)), _server(std::move(server)) {}

UploadFileOnServer::~UploadFileOnServer() {
    // An empty path means that nothing was held or that release() was called.
    if (_file.path.isEmpty() || _recordFile.isEmpty()) {
        return;
    }
    changeRecord(_recordFile, [this](QList<RecordLine>& lines) {
        lines.append(RecordLine{_server, _file});
    });
}

QList<UploadLeftover> uploadLeftovers(const QString& recordFile, const QByteArray& server) {
    QList<UploadLeftover> found;
    if (recordFile.isEmpty()) {
        return found;
    }
    const std::lock_guard guard(recordMutex());
    for (const RecordLine& line : readRecord(recordFile)) {
        if (line.server == server) {
            found.append(line.leftover);
        }
    }
    return found;
}

void forgetUploadLeftover(const QString& recordFile, const QByteArray& server,
                          const QByteArray& path) {
    if (recordFile.isEmpty()) {
        return;
    }
    changeRecord(recordFile, [&](QList<RecordLine>& lines) {
        // Removes each matching line, so a path recorded twice is gone after one call.
        lines.removeIf([&](const RecordLine& line) {
            return line.server == server && line.leftover.path == path;
        });
    });
}
