// The local file editor under the offscreen platform, typed into and saved with real keys;
// the files are real files of the test's own folder.

#include "overlay_window.h"

#include "event_loop.h"
#include "scripted_ui_feedback.h"
#include "testing/private_home.h"

#include "view/common/editors/term_editor.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString root() {
    return QString::fromStdString(testing_support::testRoot().string());
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(TermEditorLanguage, ComesFromTheLastDotExactly) {
    const struct {
        const char* path;
        const char* language;
    } cases[] = {
        {"app.py", "json"},         {"nginx.conf", "json"},
        {"x.JSON", "json"},         {"a.yml", "json"},
        {"Makefile", "json"},       {"/tmp/Korvane_edit/setup.sh", "bash"},
        {"index.html", "haml"},     {"style.sass", "sas"},
        {"x.json", "json"},         {"main.go", "go"},
        {"archive.tar.sh", "bash"}, {"conf.d/settings", "json"},
        {"notes.md", "markdown"},   {"build.makefile", "makefile"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TermEditor::getLanguageByFileExtension(c.path), c.language) << c.path;
    }
}

// An editor window on one file, the scripted seam recording what it tells the user.
class TermEditorTest : public ::testing::Test {
protected:
    void SetUp() override { feedback = ScriptedUiFeedback::install(); }
    void TearDown() override {
        editor.reset();
        UiFeedback::install(nullptr);
    }

    // Opens the file and waits until its content has arrived.
    void open(const QString& path) {
        editor = std::make_unique<TermEditor>(path);
        editor->resize(800, 500);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        ASSERT_TRUE(spinUntil([&] { return !code()->isReadOnly() || problemShown(); }));
        code()->setFocus();
    }

    QsciScintilla* code() const { return editor->editor(); }
    bool problemShown() const {
        return editor->findChild<QLabel*>("termEditorProblem")->isVisible();
    }
    void pressSave() { QTest::keyClick(code(), Qt::Key_S, Qt::ControlModifier); }
    // The snack bars told so far, as "title:text".
    QStringList snackBars() const {
        QStringList bars;
        for (const RecordedFeedback& item : feedback->recorded("snackbar")) {
            bars.append(item.title + ':' + item.text);
        }
        return bars;
    }
    bool waitForSnackBars(qsizetype count) {
        return spinUntil([&] { return feedback->recorded("snackbar").size() >= count; });
    }

    std::shared_ptr<ScriptedUiFeedback> feedback;
    std::unique_ptr<TermEditor> editor;
};

TEST_F(TermEditorTest, SavingWritesLinesJoinedWithLineFeedsAndSaysSo) {
    const QString path = root() + "/hosts";
    writeFile(path, "127.0.0.1 localhost\r\n::1 本机\r\n");
    open(path);
    EXPECT_EQ(editor->findChild<QLabel*>("termEditorTitle")->text(), path);
    EXPECT_FALSE(problemShown());

    QTest::keyClick(code(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(code(), "10.0.0.1 db");
    pressSave();
    ASSERT_TRUE(waitForSnackBars(1));
    EXPECT_EQ(QString::fromUtf8(readFile(path)), "127.0.0.1 localhost\n::1 本机\n10.0.0.1 db");
    const RecordedFeedback saved = feedback->recorded("snackbar").at(0);
    EXPECT_EQ(saved.title, "提示");
    EXPECT_EQ(saved.text, "内容已保存");
    EXPECT_EQ(saved.displayMilliseconds, 800);
    EXPECT_EQ(saved.place, SnackBarPlace::Bottom);

    // A second save writes the whole text again and says so again; the dialog stays.
    QTest::keyClick(code(), Qt::Key_Return);
    QTest::keyClicks(code(), "# note");
    pressSave();
    ASSERT_TRUE(waitForSnackBars(2));
    EXPECT_EQ(snackBars(), QStringList({"提示:内容已保存", "提示:内容已保存"}));
    EXPECT_EQ(QString::fromUtf8(readFile(path)),
              "127.0.0.1 localhost\n::1 本机\n10.0.0.1 db\n# note");
    EXPECT_TRUE(editor->isVisible());
}

// The languages QScintilla has no grammar for get lexers of our own, .html the HAML one
// and .sass the SAS one, as the extension table says; the document comes out styled.
TEST_F(TermEditorTest, EachExtensionOfTheTableWithoutAQScintillaGrammarGetsItsLexer) {
    const struct {
        const char* name;
        const char* sample;
        const char* lexer;
    } cases[] = {
        {"index.html", "%p Hello\n", "HAML"},    {"page.haml", "%p Hello\n", "HAML"},
        {"style.sass", "data x; run;\n", "SAS"}, {"site.nginx", "server { }\n", "nginx"},
        {"zone.dns", "$TTL 3600\n", "DNS"},      {"base.django", "{% block x %}\n", "Django"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = root() + "/" + c.name;
        writeFile(path, c.sample);
        open(path);
        ASSERT_NE(code()->lexer(), nullptr);
        EXPECT_STREQ(code()->lexer()->language(), c.lexer);
        code()->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
        // The sample's first word is a tag, keyword, directive or meta word, never plain.
        EXPECT_NE(code()->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 1UL), 0L);
        editor.reset();
    }
}

TEST_F(TermEditorTest, AMissingFileOpensEmptyAndSavingCreatesIt) {
    const QString path = root() + "/new.sh";
    open(path);
    EXPECT_EQ(code()->text(), "");
    QTest::keyClicks(code(), "echo hi");
    pressSave();
    ASSERT_TRUE(waitForSnackBars(1));
    EXPECT_EQ(snackBars(), QStringList({"提示:内容已保存"}));
    EXPECT_EQ(readFile(path), "echo hi");
}

TEST_F(TermEditorTest, AFileThatIsNotUtf8OpensReadOnlyAndIsNeverWritten) {
    const QString path = root() + "/latin1.conf";
    const QByteArray latin1("caf\xE9 = 1\n");
    writeFile(path, latin1);
    open(path);
    EXPECT_TRUE(problemShown());
    EXPECT_TRUE(code()->isReadOnly());
    QTest::keyClicks(code(), "x");
    EXPECT_EQ(code()->text(), "");
    pressSave();
    ASSERT_TRUE(waitForSnackBars(1));
    EXPECT_EQ(feedback->recorded("snackbar").at(0).title, "修改失败");
    EXPECT_EQ(readFile(path), latin1);
}

TEST_F(TermEditorTest, AFailedWriteSaysWhyAndKeepsTheFile) {
    // Root writes into any folder of a writable file system, so root takes a folder of
    // the kernel's that nobody may create files in.
    QString folder = root() + "/readonly";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    if (::geteuid() == 0) {
        folder = "/sys";
    }
    const QString path = folder + "/korvane-editor-test.txt";
    open(path);
    QTest::keyClicks(code(), "text");
    pressSave();
    ASSERT_TRUE(waitForSnackBars(1));
    const RecordedFeedback failed = feedback->recorded("snackbar").at(0);
    EXPECT_EQ(failed.title, "修改失败");
    EXPECT_FALSE(failed.text.isEmpty());
    EXPECT_EQ(failed.place, SnackBarPlace::Bottom);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(code()->text(), "text") << "the text stays for another try";
}

using TermEditorDialog = OverlayWindowTest;

TEST_F(TermEditorDialog, OpensInTheBlurredDialogAtFourFifthsOfTheWindow) {
    // The dialog keeps its size whether the file arrives as text or with the reason it
    // cannot be edited above it.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* text;
    } files[] = {{"dialog.json", "{\"a\": 1}\n", "{\"a\": 1}\n"}, {"latin1.json", "caf\xE9\n", ""}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QString path = root() + '/' + file.name;
        writeFile(path, file.bytes);
        UiFeedback::current().showTermEditor(path);
        ModalOverlay* overlay = overlayIn(&window);
        ASSERT_NE(overlay, nullptr);
        auto* editor = overlay->findChild<TermEditor*>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->path, path);
        ASSERT_TRUE(spinUntil([&] {
            return !editor->editor()->isReadOnly() ||
                   editor->findChild<QLabel*>("termEditorProblem")->isVisible();
        }));
        EXPECT_EQ(editor->editor()->text(), file.text);
        QCoreApplication::processEvents();
        EXPECT_EQ(overlay->dialog()->width(), 800);
        EXPECT_EQ(editor->height(), 560);
        // A click outside the dialog drops it, unsaved text and all.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_TRUE(spinUntil([&] { return overlayIn(&window) == nullptr; }));
    }
}

}  // namespace
