/*
 * Makes folders under the temporary folder that only this user can enter, or refuses with
 * PrivateFolderError. privateTempFolder() reuses a fixed name after ensurePrivateFolder() has
 * checked it; freshPrivateTempFolder() lets mkdtemp choose an unused one.
 */
#include "core/common/util/private_temp_folder.h"

#include "common/console.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kOwnerOnly = 0700;
constexpr mode_t kGroupAndOthers = 0077;

[[noreturn]] void refuse(const QString& why) {
    throw PrivateFolderError(why.toStdString());
}

// Reads errno, which another library call may change, so it belongs right after the failed call.
QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A "/" or ".." would let the joined path point somewhere other than directly below the temporary
// folder.
QString checkedFolderName(const QString& name) {
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/')) {
        refuse(QStringLiteral("不是有效的文件夹名: %1").arg(name));
    }
    return name;
}

}  // namespace

void ensurePrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // mkdir never follows a link at the last element and fails when anything is there, so
    // a folder it makes is ours with the mode given.
    const bool created = ::mkdir(native.constData(), kOwnerOnly) == 0;
    // EEXIST is no failure yet: the checks below decide whether what is there may be used.
    if (!created && errno != EEXIST) {
        refuse(QStringLiteral("无法创建文件夹 %1: %2").arg(path, systemError()));
    }
    struct stat info {};
    // lstat describes a link itself, where stat would describe its target and hide the link from
    // the next check.
    if (::lstat(native.constData(), &info) != 0) {
        refuse(QStringLiteral("无法读取文件夹 %1: %2").arg(path, systemError()));
    }
    if (S_ISLNK(info.st_mode)) {
        refuse(QStringLiteral("%1 是一个链接，不是本用户的私有文件夹").arg(path));
    }
    if (!S_ISDIR(info.st_mode)) {
        refuse(QStringLiteral("%1 不是文件夹").arg(path));
    }
    if (info.st_uid != ::geteuid()) {
        refuse(QStringLiteral("文件夹 %1 属于其他用户").arg(path));
    }
    // Mode 0755 leaves 0055 under the mask and is refused; 0700 leaves 0. The mode of an existing
    // folder is never changed.
    if ((info.st_mode & kGroupAndOthers) != 0) {
        refuse(QStringLiteral("文件夹 %1 对其他用户开放").arg(path));
    }
    printLine((created ? QStringLiteral("Directory created at: ")
                       : QStringLiteral("Directory already exists: ")) +
              path);
}

// For the name "work" and user id 1000 this gives "work_1000".
QString perUserFolderName(const QString& name) {
    return QStringLiteral("%1_%2").arg(name).arg(::geteuid());
}

QString privateTempFolder(const QString& name) {
    const QString path = QDir(QDir::tempPath()).filePath(checkedFolderName(name));
    ensurePrivateFolder(path);
    return path;
}

QString freshPrivateTempFolder(const QString& name) {
    QByteArray pattern =
        QFile::encodeName(QDir(QDir::tempPath()).filePath(checkedFolderName(name) + ".XXXXXX"));
    if (::mkdtemp(pattern.data()) == nullptr) {
        refuse(
            QStringLiteral("无法创建文件夹 %1: %2").arg(QFile::decodeName(pattern), systemError()));
    }
    // mkdtemp has written the chosen name over the X's in the buffer, so the path is read back
    // from it.
    const QString path = QFile::decodeName(pattern);
    printLine(QStringLiteral("Directory created at: ") + path);
    return path;
}
