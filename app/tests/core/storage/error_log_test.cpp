// The error log under the Documents folder of a private HOME, and where the data folder is:
// the Documents folder, from any current directory.

#include "core/storage/error_log.h"
#include "core/storage/data_folder.h"

#include "testing/private_home.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString home() {
    return QString::fromStdString((testing_support::testRoot() / "home").string());
}

// A file that is missing or cannot be opened reads as empty.
QByteArray logText() {
    QFile file(home() + "/Documents/Korvane/error_logs.log");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DataFolder, TheProductFolderLiesInTheDocumentsWhateverTheCurrentDirectory) {
    const QString work = QDir::currentPath();
    for (const QString& start : {work, home(), QString("/"), QString("/tmp")}) {
        ASSERT_TRUE(QDir::setCurrent(start));
        EXPECT_EQ(documentsFolder(), home() + "/Documents") << start.toStdString();
        EXPECT_EQ(productFolder(), home() + "/Documents/Korvane") << start.toStdString();
    }
    // The current directory belongs to the whole process, so it is put back.
    ASSERT_TRUE(QDir::setCurrent(work));
    // The desktop's own name for the Documents folder holds.
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(QDir().mkpath(home() + "/.config"));
    QFile dirs(home() + "/.config/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n");
    dirs.close();
    // Qt looks for user-dirs.dirs in XDG_CONFIG_HOME and falls back to .config in the home folder,
    // where the file was just written. The variable has to be unset for it to be found.
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(productFolder(), home() + "/文档/Korvane");
    // A null value means the variable was not set before, and then it stays unset.
    if (!config.isNull()) {
        qputenv("XDG_CONFIG_HOME", config);
    }
}

TEST(ErrorLog, EntriesLandUnderTheDocumentsFolderSeparatedByABlankLine) {
    // Starting without the folder shows that logging creates it, and that no older entries are in
    // the log.
    ASSERT_FALSE(QDir(home() + "/Documents").exists());
    QCoro::waitFor(logErrorToFile("C++ Error:\nfirst failure\nnull"));
    QCoro::waitFor(logErrorToFile("第二个错误"));
    EXPECT_EQ(errorLogPath(), home() + "/Documents/Korvane/error_logs.log");

    // The fraction has three or six digits: .123 and .123456 match, .1234 does not.
    const QString stamp = QStringLiteral(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?)");
    // Anchored at both ends, so the log must hold exactly these two entries in this order, each as
    // stamp, text and blank line.
    const QRegularExpression entries("^" + stamp + "\nC\\+\\+ Error:\nfirst failure\nnull\n\n" +
                                     stamp + "\n第二个错误\n\n$");
    EXPECT_TRUE(entries.match(QString::fromUtf8(logText())).hasMatch()) << logText().toStdString();
}

TEST(ErrorLog, AFolderThatCannotBeWrittenLosesTheEntryQuietly) {
    // Files where the folders belong: a failure even for root.
    QFile blocker(home() + "/Documents");
    // With a plain file named Documents, the product folder below it cannot be created.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_NO_THROW(QCoro::waitFor(logErrorToFile("lost")));

    ASSERT_TRUE(QFile::remove(home() + "/Documents"));
    // The second obstacle is a folder with the log's own name, so the parent exists but opening
    // the log for writing fails. The plain file had to go first, or mkpath() could not succeed.
    ASSERT_TRUE(QDir().mkpath(home() + "/Documents/Korvane/error_logs.log"));
    EXPECT_NO_THROW(QCoro::waitFor(logErrorToFile("lost too")));
    EXPECT_TRUE(QFileInfo(home() + "/Documents/Korvane/error_logs.log").isDir());
}

}  // namespace
