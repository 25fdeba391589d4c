/*
 * Turns SFTP directory entries into sortable rows, formats their sizes and dates, and computes the
 * remote paths used for opening and navigating. The functions keep no state and never contact the
 * server, so path results are purely textual and do not show whether a target exists. Joining and
 * entering normalize a typed folder through one helper, which leaves ".." in place, whereas
 * splitting a path into parent and name resolves it.
 */
#include "core/sftp/file_listing.h"

#include "platform/ssh/sftp/sftp_client.h"

#include <QDir>
#include <QTimeZone>

#include <algorithm>

namespace {

constexpr int64_t kListingKibibyte = 1024;
constexpr int64_t kListingMebibyte = kListingKibibyte * 1024;
constexpr int64_t kListingGibibyte = kListingMebibyte * 1024;

bool isSpecialName(const QString& name) {
    return name == QLatin1String(".") || name == QLatin1String("..");
}

bool isHiddenName(const QString& name) {
    return name.startsWith(QLatin1Char('.'));
}

// A folder as the user typed it, in the one spelling a remote path of it gets: no doubled
// separators, no "." segments and no trailing "/". ".." stays, since only the server knows
// where it leads past a link. Only "/" separates: a backslash is a character of a name on
// the server (systemd's "system-systemd\x2dfsck.slice"), so turning it into "/" would
// reach another file.
QString typedFolder(const QString& folder) {
    QStringList kept;
    // "/var//log/./" keeps "var" and "log" and becomes "/var/log". Both "/" and an empty folder
    // keep nothing and become "/", while "var/log/" stays relative.
    for (const QString& segment : folder.split(QLatin1Char('/'))) {
        if (!segment.isEmpty() && segment != QLatin1String(".")) {
            kept.append(segment);
        }
    }
    const QString joined = kept.join(QLatin1Char('/'));
    const bool absolute = folder.isEmpty() || folder.startsWith(QLatin1Char('/'));
    return absolute ? QLatin1Char('/') + joined : joined;
}

QString oneDecimal(int64_t bytes, int64_t unit, const char* suffix) {
    return QString::number(double(bytes) / double(unit), 'f', 1) + QLatin1String(suffix);
}

}  // namespace

FileItem fileItemOf(const SftpEntry& entry) {
    FileItem item;
    item.name = entry.name;
    const bool folder = entry.attributes.isDirectory();
    item.type = folder ? QStringLiteral("folder") : fileTypeOf(entry.name);
    // A size or time the server did not send counts as 0, so such a row shows "0 B" and the date
    // of the Unix epoch.
    item.size = int64_t(entry.attributes.size.value_or(0));
    item.modified = QDateTime::fromSecsSinceEpoch(entry.attributes.modifiedTime.value_or(0),
                                                  QTimeZone::systemTimeZone());
    if (folder) {
        item.itemColor = QColor(0x21, 0x96, 0xF3);
    }
    return item;
}

// Each step settles one group: two members are compared by name, and a single member is placed
// before or after the other row. Later steps rely on this, so their order matters. The result must
// stay a strict ordering, false for equal rows, because std::stable_sort requires it.
bool fileItemBefore(const FileItem& a, const FileItem& b) {
    const bool aSpecial = isSpecialName(a.name);
    const bool bSpecial = isSpecialName(b.name);
    if (aSpecial && bSpecial) {
        return a.name < b.name;
    }
    if (aSpecial != bSpecial) {
        return aSpecial;
    }
    const bool aHiddenFolder = a.isFolder() && isHiddenName(a.name);
    const bool bHiddenFolder = b.isFolder() && isHiddenName(b.name);
    // Both names start with a dot here, so dropping it leaves their order unchanged.
    if (aHiddenFolder && bHiddenFolder) {
        return a.name.mid(1) < b.name.mid(1);
    }
    if (aHiddenFolder != bHiddenFolder) {
        return aHiddenFolder;
    }
    if (a.isFolder() && b.isFolder()) {
        return a.name < b.name;
    }
    if (a.isFolder() != b.isFolder()) {
        return a.isFolder();
    }
    const bool aHidden = isHiddenName(a.name);
    const bool bHidden = isHiddenName(b.name);
    if (aHidden && bHidden) {
        return a.name.mid(1) < b.name.mid(1);
    }
    if (aHidden != bHidden) {
        // Hidden files go last, the reverse of hidden folders: a comes first exactly when b is the
        // hidden one.
        return bHidden;
    }
    return a.name < b.name;
}

void sortFileItems(QList<FileItem>& items) {
    std::stable_sort(items.begin(), items.end(), fileItemBefore);
}

QString formatFileSize(int64_t bytes) {
    if (bytes < kListingKibibyte) {
        return QString::number(bytes) + QStringLiteral(" B");
    }
    // The unit is chosen before rounding, so 1048575 bytes, one below a mebibyte, is shown as
    // "1024.0 KB".
    if (bytes < kListingMebibyte) {
        return oneDecimal(bytes, kListingKibibyte, " KB");
    }
    if (bytes < kListingGibibyte) {
        return oneDecimal(bytes, kListingMebibyte, " MB");
    }
    return oneDecimal(bytes, kListingGibibyte, " GB");
}

QString formatFileDate(const QDateTime& date) {
    return date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

QString joinRemotePath(const QString& folder, const QString& name) {
    const QString base = typedFolder(folder);
    // The root already ends in a separator; adding another would give "//name".
    return base == QLatin1String("/") ? base + name : base + QLatin1Char('/') + name;
}

std::optional<QString> folderAfterEntering(const QString& folder, const QString& name) {
    if (name == QLatin1String(".")) {
        return std::nullopt;
    }
    if (name == QLatin1String("..")) {
        if (folder == QLatin1String("/")) {
            return std::nullopt;
        }
        QString trimmed = folder;
        // Without this, the last slash of "/var/log/" would be the trailing one and ".." would
        // lead to "/var/log". Trimmed, the cut at index 4 gives "/var". The size check keeps a
        // folder made only of slashes from becoming empty.
        while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/'))) {
            trimmed.chop(1);
        }
        const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
        // A slash at index 0, as in "/var", or none at all leads to the root.
        return slash <= 0 ? QStringLiteral("/") : trimmed.left(slash);
    }
    if (name.startsWith(QLatin1Char('/'))) {
        return name;
    }
    return joinRemotePath(folder, name);
}

QStringList getParentDirAndFolderName(const QString& path) {
    QString clean = QDir::cleanPath(path);
    // A relative path is taken as starting at the root, so "a/b" gives "/a" and "b". Cleaning
    // again resolves what the added slash changed: "." becomes "/." and then "/", whose parent is
    // "/" and whose name is empty.
    if (!clean.startsWith(QLatin1Char('/'))) {
        clean.prepend(QLatin1Char('/'));
        clean = QDir::cleanPath(clean);
    }
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash <= 0 ? QStringLiteral("/") : clean.left(slash);
    return {parent, clean.mid(slash + 1)};
}
