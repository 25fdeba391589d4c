// The private folder under the temporary folder, with TMPDIR pointing into the test's own
// folder: what another local user could have put there first is refused, untouched.

#include "core/common/util/private_temp_folder.h"

#include "testing/private_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// TMPDIR belongs to the whole process, so the fixture points it at a folder under the test root
// and puts the former state back afterwards.
class PrivateTempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        temp = QString::fromStdString(testing_support::testRoot().string()) + "/tmp";
        ASSERT_TRUE(QDir().mkpath(temp));
        // Remembered only when it was set, since an unset variable and an empty one are different
        // states: TearDown removes the variable again if there was none.
        if (qEnvironmentVariableIsSet("TMPDIR")) {
            previous = qgetenv("TMPDIR");
        }
        qputenv("TMPDIR", temp.toUtf8());
    }
    void TearDown() override {
        if (previous) {
            qputenv("TMPDIR", *previous);
        } else {
            qunsetenv("TMPDIR");
        }
    }

    static mode_t modeOf(const QString& path) {
        // lstat describes a link itself instead of what it points to. The mask drops the file type
        // and keeps the permission bits together with setuid, setgid and sticky, so a comparison
        // with 0700 also rules those out.
        struct stat info {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
        return info.st_mode & 07777;
    }

    QString temp;
    std::optional<QByteArray> previous;
};

TEST_F(PrivateTempFolder, IsMadeForTheOwnerAloneAndUsedAgain) {
    // One capture spans both calls, and the two printed lines show that the first made the folder
    // and the second found it.
    testing::internal::CaptureStdout();
    const QString folder = privateTempFolder("Korvane_edit");
    EXPECT_EQ(folder, temp + "/Korvane_edit");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(privateTempFolder("Korvane_edit"), folder);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Directory created at: " + folder.toStdString() +
                  "\nDirectory already exists: " + folder.toStdString() + "\n");
}

TEST_F(PrivateTempFolder, RefusesWhatIsNotAPrivateFolderOfOurs) {
    const QString elsewhere = temp + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The link's target would pass by itself, being ours and of mode 0700, so a refusal of linked
    // can only be due to the link.
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0700), 0);
    // A link to a private folder of ours is still a link: files written through it would
    // land wherever its maker points it next.
    ASSERT_TRUE(QFile::link(elsewhere, temp + "/linked"));
    ASSERT_TRUE(QFile::link(temp + "/nowhere", temp + "/dangling"));
    ASSERT_TRUE(QDir().mkpath(temp + "/open"));
    // Set by chmod because the mode that mkpath gives depends on the umask. Here others may read
    // the folder; in the next case its group may write to it.
    ASSERT_EQ(::chmod(QFile::encodeName(temp + "/open").constData(), 0755), 0);
    ASSERT_TRUE(QDir().mkpath(temp + "/groupWritable"));
    ASSERT_EQ(::chmod(QFile::encodeName(temp + "/groupWritable").constData(), 0770), 0);
    QFile file(temp + "/plainFile");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // The last four are not plain folder names: the empty one and the dot mean the temporary
    // folder itself, the two dots its parent, and a/b a folder further down.
    for (const QString name :
         {"linked", "dangling", "open", "groupWritable", "plainFile", "", ".", "..", "a/b"}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(privateTempFolder(name), PrivateFolderError);
    }
    // A refusal must leave everything as it was: the dangling link's target is not created, no
    // part of a/b is made, the open folder is not tightened to 0700, and nothing is written
    // through the link.
    EXPECT_FALSE(QFileInfo::exists(temp + "/nowhere"));
    EXPECT_FALSE(QFileInfo::exists(temp + "/a"));
    EXPECT_EQ(modeOf(temp + "/open"), 0755u);
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST_F(PrivateTempFolder, RefusesAnotherUsersFolder) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a folder to another user";
    }
    const QString theirs = temp + "/Korvane_edit";
    ASSERT_TRUE(QDir().mkpath(theirs));
    // Name and mode are those the first test accepts, so the owner is the one thing left to
    // refuse. The mode is set before the folder is given away.
    ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    EXPECT_THROW(privateTempFolder("Korvane_edit"), PrivateFolderError);
}

}  // namespace
