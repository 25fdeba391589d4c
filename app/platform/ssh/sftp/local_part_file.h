#pragma once
// The local side of a download: the bytes go into a hidden file ".<name>.<uuid>.part" beside
// the file they replace and are renamed over it once the last one is written, so that a
// download that fails or is cancelled leaves the old file as it was and no half file under
// its name. A replaced file keeps its permission bits; a target that is a symbolic link
// stays one, the file it leads to is replaced. Failures throw SshError (kind Sftp) with the
// system's reason.

#include <QByteArray>
#include <QString>

class LocalPartFile {
public:
    // Creates the part file; `what` starts the failure texts.
    LocalPartFile(const QString& target, QString what);
    // Removes the part file unless it was committed.
    ~LocalPartFile();
    LocalPartFile(const LocalPartFile&) = delete;
    LocalPartFile& operator=(const LocalPartFile&) = delete;

    void write(QByteArrayView data);
    // Closes the part file and renames it over the target.
    void commit();

    const QString& partPath() const { return _partPath; }

private:
    [[noreturn]] void fail(const QString& action, const QString& path, int error) const;
    void discard();

    QString _what;
    QString _target;
    QString _partPath;
    int _fd = -1;
};
