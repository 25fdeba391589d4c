// Unpacking a downloaded folder: only directories and regular files below the folder's own
// place are written, whatever names and kinds of entry the archive holds.

#include "core/sftp/extract_tar_gz.h"

#include "testing/private_home.h"
#include "testing/shell_command.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

// Unpacks archives into a scratch folder and compares what then lies on disk with a sorted list.
// SetUp gives each test an empty root with src as the packing side and out as the destination;
// pack leaves its archive beside both, so out holds only what the extraction or the test itself
// put there. tree turns out into text that tells links, folders and files apart, so one comparison
// shows missing and surplus entries alike.
class ExtractTarGz : public testing::Test {
protected:
    void SetUp() override {
        root = fs::path(testing_support::testRoot()) / "extract";
        fs::remove_all(root);
        fs::create_directories(root / "src");
        fs::create_directories(root / "out");
    }
    void TearDown() override { fs::remove_all(root); }

    // Makes the missing parent folders first, because opening a QFile for writing does not. A
    // failed ASSERT_TRUE returns from this helper only; the calling test runs on, marked as
    // failed.
    void write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        QFile file(QString::fromStdString(path.string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
    }
    // GNU tar run in `from` with these arguments, into "packed.tar.gz".
    QString pack(const std::string& from, const std::string& arguments) {
        const fs::path packed = root / "packed.tar.gz";
        // The arguments reach the shell unquoted so that one string can carry options and several
        // paths; a path that needs quotes brings its own. A second call overwrites the same
        // archive.
        testing_support::runShellCommand("cd '" + (root / from).string() + "' && tar -czf '" +
                                         packed.string() + "' " + arguments);
        return QString::fromStdString(packed.string());
    }
    QString out() const { return QString::fromStdString((root / "out").string()); }
    QStringList tree() const {
        QStringList entries;
        // Hidden and System make dotfiles and dangling links appear. Links are listed but not
        // descended into, as FollowSymlinks is not set.
        QDirIterator walk(out(),
                          QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            walk.next();
            // The link test comes first because isDir follows links: a link to a folder would
            // otherwise be marked "/".
            entries.append(QDir(out()).relativeFilePath(walk.filePath()) +
                           (walk.fileInfo().isSymLink() ? "@"
                            : walk.fileInfo().isDir()   ? "/"
                                                        : ""));
        }
        entries.sort();
        return entries;
    }

    fs::path root;
};

TEST_F(ExtractTarGz, AFolderUnpacksWithItsNamesMadeFit) {
    write(root / "src/top/a:b?.txt", "colon");
    write(root / "src/top/sub/x<>y", "run");
    // a:b?.txt becomes a_b_.txt and so meets this older file, while the run <> in x<>y shrinks to
    // a single underscore.
    write(root / "out/top/a_b_.txt", "old");
    extractTarGzNow(pack("src", "top"), out(), "top");
    EXPECT_EQ(tree(), QStringList({"top/", "top/a_b_.txt", "top/sub/", "top/sub/x_y"}));
    QFile replaced(out() + "/top/a_b_.txt");
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_EQ(replaced.readAll(), "colon") << "an existing file is replaced";
}

TEST_F(ExtractTarGz, NothingLandsOutsideTheFolderOrThroughALink) {
    write(root / "src/top/inside", "in");
    write(root / "src/top/evil/through", "x");
    write(root / "escape", "x");
    fs::create_directory_symlink(root / "src", root / "src/top/link");
    fs::create_symlink("/etc/passwd", root / "src/top/passwd");
    write(root / "src/other/file", "not ours");
    write(root / "victim", "keep");
    // A link already in the folder's place leads elsewhere: nothing goes through it.
    fs::create_directories(root / "out/top");
    fs::create_directories(root / "elsewhere");
    fs::create_directory_symlink(root / "elsewhere", root / "out/top/evil");
    // -P keeps tar from stripping leading slashes and ../ from the member names, so the archive
    // really holds them.
    const QString hostile =
        pack("src", "-P top other ../escape '" + (root / "victim").string() + "'");
    extractTarGzNow(hostile, out(), "top");
    // evil@ is the link made above, not an extracted one; the packed link and passwd are absent,
    // as is other, which lies outside the named folder.
    EXPECT_EQ(tree(), QStringList({"top/", "top/evil@", "top/inside"}));
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
    QFile victim(QString::fromStdString((root / "victim").string()));
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), "keep");
}

TEST_F(ExtractTarGz, ABrokenArchiveStopsWithAnError) {
    write(root / "broken.tar.gz", "not an archive at all");
    EXPECT_THROW(
        extractTarGzNow(QString::fromStdString((root / "broken.tar.gz").string()), out(), "top"),
        std::runtime_error);
    EXPECT_THROW(extractTarGzNow(out() + "/missing.tar.gz", out(), "top"), std::runtime_error);
}

}  // namespace
