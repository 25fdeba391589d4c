// The error log under the Documents folder of a private HOME, and where the data folder is.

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

// A missing log reads as empty text, which fails the pattern below just as a wrong entry would.
QByteArray logText() {
    QFile file(home() + "/Documents/Korvane/error_logs.log");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DataFolder, OnlyAPathBeginningWithCapitalCColonGoesToTheDocuments) {
    const struct {
        const char* currentDirectory;
        const char* dataFolder;
    } cases[] = {
        {"C:\\Users\\li\\Korvane", "/home/li/Documents"},
        {"C:", "/home/li/Documents"},
        {"D:\\tools", "D:\\tools"},
        {"c:\\tools", "c:\\tools"},
        {"/opt/korvane", "/opt/korvane"},
        {"/C:/odd", "/C:/odd"},
    };
    // Only the first two characters decide, and case counts: "C:" alone is enough, while
    // "c:\tools" and "/C:/odd" come back unchanged.
    for (const auto& example : cases) {
        SCOPED_TRACE(example.currentDirectory);
        EXPECT_EQ(dataFolderFor(example.currentDirectory, "/home/li/Documents"),
                  example.dataFolder);
    }
    EXPECT_EQ(documentsFolder(), home() + "/Documents");
}

TEST(ErrorLog, EntriesLandUnderTheDocumentsFolderSeparatedByABlankLine) {
    // The folder must be missing at first, so that the entries found later show that logging
    // created it.
    ASSERT_FALSE(QDir(home() + "/Documents").exists());
    QCoro::waitFor(logErrorToFile("C++ Error:\nfirst failure\nnull"));
    QCoro::waitFor(logErrorToFile("第二个错误"));
    EXPECT_EQ(errorLogPath(), home() + "/Documents/Korvane/error_logs.log");

    // The last group is optional: the fraction may have three digits or six.
    const QString stamp = QStringLiteral(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?)");
    // The stamp pattern stands once before each entry, in the order of the calls, and a message of
    // several lines keeps its line breaks.
    const QRegularExpression entries("^" + stamp + "\nC\\+\\+ Error:\nfirst failure\nnull\n\n" +
                                     stamp + "\n第二个错误\n\n$");
    EXPECT_TRUE(entries.match(QString::fromUtf8(logText())).hasMatch()) << logText().toStdString();
}

TEST(ErrorLog, AFolderThatCannotBeWrittenLosesTheEntryQuietly) {
    // Files where the folders belong: a failure even for root.
    QFile blocker(home() + "/Documents");
    // This opens only while no Documents directory exists, so the test needs a home without the
    // folders an earlier entry created.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_NO_THROW(QCoro::waitFor(logErrorToFile("lost")));

    // Second obstacle: the folders exist, but a directory occupies the log file's own path. It
    // must still be a directory afterwards.
    ASSERT_TRUE(QFile::remove(home() + "/Documents"));
    ASSERT_TRUE(QDir().mkpath(home() + "/Documents/Korvane/error_logs.log"));
    EXPECT_NO_THROW(QCoro::waitFor(logErrorToFile("lost too")));
    EXPECT_TRUE(QFileInfo(home() + "/Documents/Korvane/error_logs.log").isDir());
}

}  // namespace
