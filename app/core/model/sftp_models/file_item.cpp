/*
 * Sorts file names into categories by extension and gives each category its colour and icon. One
 * table of rows feeds both lookups: fileTypeOf goes from extension to category name, and color()
 * and icon() go from that name back to the row. A new category or extension therefore needs only a
 * change to the table.
 */
#include "core/model/sftp_models/file_item.h"

#include <QHash>

#include <array>

namespace {

struct FileTypeRow {
    const char* type;
    // The "code" row fills all 18 places and has no closing null, so one more extension there
    // needs a larger array.
    std::array<const char*, 18> extensions;  // a null ends the list
    std::optional<QColor> color;
    FileIcon icon;
};

// Material's shades, the same in both themes.
const QColor kBlue(0x21, 0x96, 0xF3);
const QColor kBlueAccent(0x44, 0x8A, 0xFF);
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kRed(0xF4, 0x43, 0x36);
const QColor kBrown(0x79, 0x55, 0x48);
const QColor kPurple(0x9C, 0x27, 0xB0);
const QColor kTeal(0x00, 0x96, 0x88);
const QColor kAmber(0xFF, 0xC1, 0x07);
const QColor kCyan(0x00, 0xBC, 0xD4);
const QColor kGrey(0x9E, 0x9E, 0x9E);

// The "folder" row lists no extensions, so fileTypeOf never answers "folder"; a directory's type
// has to be set by whoever fills the item.
const std::array<FileTypeRow, 12>& fileTypeRows() {
    static const std::array<FileTypeRow, 12> rows = {{
        {"folder", {}, kBlue, FileIcon::Folder},
        {"word", {".doc", ".docx", ".odt"}, kBlueAccent, FileIcon::Document},
        {"excel", {".xls", ".xlsx", ".ods"}, kGreen, FileIcon::Grid},
        {"powerpoint", {".ppt", ".pptx", ".odp"}, kOrange, FileIcon::Slideshow},
        {"pdf", {".pdf"}, kRed, FileIcon::Pdf},
        {"text", {".txt", ".log", ".md"}, std::nullopt, FileIcon::GenericFile},
        {"zip",
         {".zip", ".rar", ".7z", ".tar", ".gz", ".bz2", ".xz"},
         kBrown,
         FileIcon::ZippedFolder},
        {"image",
         {".jpg", ".jpeg", ".png", ".gif", ".bmp", ".svg", ".webp"},
         kPurple,
         FileIcon::Picture},
        {"video", {".mp4", ".mkv", ".avi", ".mov", ".flv", ".wmv", ".webm"}, kTeal, FileIcon::Film},
        {"audio", {".mp3", ".wav", ".flac", ".aac", ".ogg", ".m4a"}, kAmber, FileIcon::MusicNote},
        {"code",
         {".js", ".dart", ".cpp", ".c", ".h", ".java", ".jar", ".py", ".sh", ".rb", ".php", ".html",
          ".css", ".xml", ".json", ".yaml", ".yml", ".sql"},
         kCyan,
         FileIcon::CodeBrackets},
        {"system",
         {".exe", ".bin", ".iso", ".dll", ".deb", ".rpm", ".apk"},
         kGrey,
         FileIcon::MemoryChip},
    }};
    return rows;
}

// The pointer leads into the static table and stays valid; it is null for "unknown", which has no
// row.
const FileTypeRow* rowOfType(const QString& type) {
    const QString lower = type.toLower();
    for (const FileTypeRow& row : fileTypeRows()) {
        if (lower == QLatin1String(row.type)) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

QString fileTypeOf(const QString& name) {
    // Built once from the rows. An extension listed under two categories would go to the later
    // row, as insert replaces the earlier value.
    static const QHash<QString, QString> byExtension = [] {
        QHash<QString, QString> table;
        for (const FileTypeRow& row : fileTypeRows()) {
            for (const char* extension : row.extensions) {
                if (extension != nullptr) {
                    table.insert(QLatin1String(extension), QLatin1String(row.type));
                }
            }
        }
        return table;
    }();
    // Only the last dot counts: "site.tar.GZ" gives ".gz" and so "zip". "Makefile" gives -1 and
    // ".bashrc" gives 0, both "unknown".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) {
        return QStringLiteral("unknown");
    }
    return byExtension.value(name.mid(dot).toLower(), QStringLiteral("unknown"));
}

// Empty for the "text" row as well as for a type without a row.
std::optional<QColor> FileItem::color() const {
    const FileTypeRow* row = rowOfType(type);
    return row != nullptr ? row->color : std::nullopt;
}

FileIcon FileItem::icon() const {
    const FileTypeRow* row = rowOfType(type);
    return row != nullptr ? row->icon : FileIcon::GenericFile;
}
