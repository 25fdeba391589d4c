// The SFTP panel's listing as plain values: which entry is a folder, the category, icon and
// colour of a name, the order of the rows, the size, date and transfer texts, and where
// navigation leads from the path field.

#include "core/sftp/file_listing.h"
#include "core/model/sftp_models/file_manager.h"
#include "platform/ssh/sftp/sftp_client.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Checks the functions that turn server entries and path strings into what the panel shows, using
// values built in memory. The builders make an SftpEntry that carries a name and, optionally,
// permission bits, and folder and file pass it through fileItemOf, so the sorting test works on
// items made the way a listing makes them. The icon test sets a bare type instead, and the text
// and path tests are tables of input and expected output.
SftpEntry entry(const QString& name, std::optional<quint32> permissions) {
    SftpEntry made;
    made.name = name;
    made.attributes.permissions = permissions;
    return made;
}

// Octal modes whose file type sits in the bits of 0170000: 0040000 is a directory, 0100000 a
// regular file and 0120000 a symbolic link. The low digits are access rights and play no part in
// the type.
constexpr quint32 kFolderBits = 040755;
constexpr quint32 kFileBits = 0100644;
constexpr quint32 kLinkBits = 0120777;

FileItem folder(const QString& name) {
    return fileItemOf(entry(name, kFolderBits));
}
FileItem file(const QString& name) {
    return fileItemOf(entry(name, kFileBits));
}

TEST(SftpListing, OnlyTheDirectoryFileTypeMakesAFolder) {
    EXPECT_EQ(fileItemOf(entry("d", kFolderBits)).type, "folder");
    EXPECT_EQ(fileItemOf(entry("d", kFolderBits)).itemColor, QColor(0x21, 0x96, 0xF3));
    // A link, also one to a folder, and an entry without permission bits are files.
    EXPECT_EQ(fileItemOf(entry("link.c", kLinkBits)).type, "code");
    EXPECT_EQ(fileItemOf(entry("bare", std::nullopt)).type, "unknown");
    EXPECT_FALSE(fileItemOf(entry("bare", std::nullopt)).itemColor.has_value());

    // entry sets nothing but the permissions, so size and time arrive unset and fileItemOf has to
    // supply values for both.
    const FileItem missing = fileItemOf(entry("m", kFileBits));
    EXPECT_EQ(missing.size, 0);
    EXPECT_EQ(missing.modified.toSecsSinceEpoch(), 0) << "the epoch when no time is sent";
}

TEST(SftpListing, TheTypeComesFromTheLastExtensionInLowerCase) {
    // x.tar.gz is judged by gz and odd.jpg.bak by bak alone, so the jpg inside does not make it an
    // image. "trailing." leaves an empty extension, and ..hidden.md shows that leading dots do not
    // stop a later extension from counting.
    const std::pair<const char*, const char*> cases[] = {
        {"PHOTO.JPG", "image"},     {"x.tar.gz", "zip"},     {"README", "unknown"},
        {".profile", "unknown"},    {".bashrc", "unknown"},  {"notes.txt", "text"},
        {"a.DOCX", "word"},         {"t.ods", "excel"},      {"s.pptx", "powerpoint"},
        {"p.pdf", "pdf"},           {"v.webm", "video"},     {"m.m4a", "audio"},
        {"main.dart", "code"},      {"x.yml", "code"},       {"setup.exe", "system"},
        {"k.deb", "system"},        {"a.7z", "zip"},         {"trailing.", "unknown"},
        {"odd.jpg.bak", "unknown"}, {"..hidden.md", "text"},
    };
    for (const auto& [name, type] : cases) {
        EXPECT_EQ(fileTypeOf(name), type) << name;
    }
}

TEST(SftpListing, EachTypeHasItsOwnIconAndColour) {
    // Only the type is set, so the icon and colour checked here cannot come from the name or the
    // permissions.
    const auto item = [](const char* type) {
        FileItem made;
        made.type = type;
        return made;
    };
    EXPECT_EQ(item("folder").icon(), FileIcon::Folder);
    EXPECT_EQ(item("image").icon(), FileIcon::Picture);
    EXPECT_EQ(item("zip").icon(), FileIcon::ZippedFolder);
    EXPECT_EQ(item("code").icon(), FileIcon::CodeBrackets);
    EXPECT_EQ(item("system").icon(), FileIcon::MemoryChip);
    // Text and unknown names share the generic file in the default colour.
    EXPECT_EQ(item("text").icon(), FileIcon::GenericFile);
    EXPECT_EQ(item("unknown").icon(), FileIcon::GenericFile);
    EXPECT_FALSE(item("text").color().has_value());
    EXPECT_FALSE(item("unknown").color().has_value());
    EXPECT_EQ(item("IMAGE").icon(), FileIcon::Picture) << "types compare in lower case";
    // Every coloured type differs from the others.
    QList<QRgb> colours;
    for (const char* type : {"folder", "word", "excel", "powerpoint", "pdf", "zip", "image",
                             "video", "audio", "code", "system"}) {
        // This has to be an ASSERT, since the next line dereferences the optional.
        ASSERT_TRUE(item(type).color().has_value()) << type;
        colours.append(item(type).color()->rgb());
    }
    // Index 1 is word, right after folder; the other ten colours are compared. A change to the
    // order of the list above would drop a different type here.
    colours.removeAt(1);  // the word blue is an accent of the folder blue, not the same
    for (qsizetype i = 0; i < colours.size(); ++i) {
        EXPECT_EQ(colours.count(colours[i]), 1) << i;
    }
}

TEST(SftpListing, RowsRunSpecialHiddenFoldersFoldersFilesHiddenFiles) {
    // The list is taken by value because sortFileItems reorders its argument in place.
    const auto order = [](QList<FileItem> items) {
        sortFileItems(items);
        QStringList names;
        for (const FileItem& item : items) {
            names.append(item.name);
        }
        return names;
    };
    // Inside a group names compare by character code: M is 77 and a is 97, so Makefile comes
    // before a.c.
    EXPECT_EQ(order({file("a.c"), file(".bashrc"), folder("src"), folder(".."), file("Makefile"),
                     folder(".git"), folder(".")}),
              QStringList({".", "..", ".git", "src", "Makefile", "a.c", ".bashrc"}));
    EXPECT_EQ(order({folder("a"), folder("B")}), QStringList({"B", "a"}));
    EXPECT_EQ(order({folder(".b"), folder(".A")}), QStringList({".A", ".b"}));
    // The group outranks the name: b comes first although the dot of .B has the lower code.
    EXPECT_EQ(order({file(".z"), file(".B"), file("b")}), QStringList({"b", ".B", ".z"}));
}

TEST(SftpListing, SizesShowOneDecimalFromKilobytesOn) {
    // The unit is chosen from the exact count, before rounding: 1'048'575 / 1024 is 1023.999,
    // still KB, and prints as 1024.0. 5'905'580'032 is 5.5 times 1'073'741'824.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0 B"},
        {512, "512 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {1'048'575, "1024.0 KB"},
        {1'048'576, "1.0 MB"},
        {1'073'741'824, "1.0 GB"},
        {5'905'580'032, "5.5 GB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(formatFileSize(bytes), text) << bytes;
    }
}

TEST(SftpListing, DatesAreTheLocalDayWithoutTime) {
    // One second before local midnight, so rounding up, or a conversion to UTC in a zone west of
    // it, would show the next day.
    const QDateTime late(QDate(2024, 3, 5), QTime(23, 59, 59), QTimeZone::systemTimeZone());
    EXPECT_EQ(formatFileDate(late), "2024-03-05");
    // The expected day is worked out by conversion because it depends on the machine's zone: noon
    // UTC on 31 December is already 1 January at UTC+12.
    const QDateTime utc(QDate(2024, 12, 31), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(formatFileDate(utc), utc.toLocalTime().date().toString("yyyy-MM-dd"));
}

TEST(SftpListing, NavigationFromThePathField) {
    struct Case {
        const char* folder;
        const char* name;
        // No value means that entering the name leads nowhere, as with "." or with ".." at the
        // root.
        std::optional<QString> leads;
    };
    // An absolute name replaces the folder, and a relative one is joined with a single slash. A
    // backslash is an ordinary character: "/srv\" is one segment, so its parent is the root.
    const Case cases[] = {
        {"/", "..", std::nullopt},     {"/var/log", "..", "/var"},
        {"/var", "..", "/"},           {"/var/log/", "..", "/var"},
        {"/var", "log", "/var/log"},   {"/", "log", "/log"},
        {"/var/", "log", "/var/log"},  {"/var", ".", std::nullopt},
        {"/var", "/etc", "/etc"},      {"/srv/a\\b", "sub", "/srv/a\\b/sub"},
        {"/srv", "a\\b", "/srv/a\\b"}, {"/srv/a\\b", "..", "/srv"},
        {"/srv\\", "..", "/"},         {"/srv/a\\b", "/x\\y", "/x\\y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folderAfterEntering(c.folder, c.name), c.leads) << c.folder << " " << c.name;
    }
}

TEST(SftpListing, EntryPathsAndTheirParents) {
    // One remote file, one path, whatever the typed folder's spelling; a listed name is the
    // server's, backslashes and all, and so is every segment of the typed folder.
    const char* const joins[][3] = {
        {"/home/u", "b.txt", "/home/u/b.txt"},
        {"/home/u/", "b.txt", "/home/u/b.txt"},
        {"/", "hosts", "/hosts"},
        {"/etc/", "hosts", "/etc/hosts"},
        {"/etc//", "hosts", "/etc/hosts"},
        {"//etc/./", "hosts", "/etc/hosts"},
        {"/etc\\", "hosts", "/etc\\/hosts"},
        {"", "hosts", "/hosts"},
        {"/srv", "dev-disk-by\\x2duuid.swap", "/srv/dev-disk-by\\x2duuid.swap"},
        {"/srv/a\\b/", "c\\d", "/srv/a\\b/c\\d"},
        {"/srv/../etc", "hosts", "/srv/../etc/hosts"},
    };
    // Empty and "." segments are dropped and an empty folder counts as the root, but ".." is kept:
    // if srv were a link, the server would resolve /srv/../etc differently from a path shortened
    // as text.
    for (const auto& [folder, name, path] : joins) {
        EXPECT_EQ(joinRemotePath(folder, name), path) << folder << " + " << name;
    }
    EXPECT_EQ(getParentDirAndFolderName("/srv/a\\b"), QStringList({"/srv", "a\\b"}));
    EXPECT_EQ(getParentDirAndFolderName("/srv/site"), QStringList({"/srv", "site"}));
    // For a top-level entry the parent is "/", not an empty string.
    EXPECT_EQ(getParentDirAndFolderName("/site"), QStringList({"/", "site"}));
    EXPECT_EQ(getParentDirAndFolderName("/srv/site/"), QStringList({"/srv", "site"}));
    // The "." and ".." rows name the folder itself and its parent.
    EXPECT_EQ(getParentDirAndFolderName("/srv/site/."), QStringList({"/srv", "site"}));
    // The ".." is resolved on the text first, giving /srv, which then splits into "/" and "srv".
    EXPECT_EQ(getParentDirAndFolderName("/srv/site/.."), QStringList({"/", "srv"}));
}

TEST(SftpListing, TransferTextsCountWholeKibibytesOfAtLeastOne) {
    // Zero and a negative total both show as 1kb, the lowest figure.
    EXPECT_EQ(FileManager::progressText(0, -1), "1kb/1kb");
    EXPECT_EQ(FileManager::progressText(1024, 1025), "1kb/1kb");
    // 1536 / 1024 is 1.5 and becomes 2, while 1535 / 1024 is 1.499 and becomes 1; 3'072'000 / 1024
    // is exactly 3000.
    EXPECT_EQ(FileManager::progressText(1536, 3'072'000), "2kb/3000kb") << "halves away from 0";
    EXPECT_EQ(FileManager::progressText(1535, 2'048), "1kb/2kb");
    // Percentages are rounded to two decimals: 1536 of 3'072'000 is 0.0005, so 0.05 percent.
    EXPECT_DOUBLE_EQ(FileManager::percentOf(1536, 3'072'000), 0.05);
    EXPECT_DOUBLE_EQ(FileManager::percentOf(1, 3), 33.33);
    // A total of zero needs its own answer, since 0 / 0 is not a number.
    EXPECT_DOUBLE_EQ(FileManager::percentOf(0, 0), 100) << "an empty file is whole";
}

}  // namespace
