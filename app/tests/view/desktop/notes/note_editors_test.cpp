// The two note editors on the notes page, driven by real input: what the back arrow stores
// in the "notes" box (read back from disk), drafts kept while the page is away, damaged
// contents, and the Markdown preview.

#include "notes_world.h"

#include "core/index/index_logic.h"
#include "view/common/markdown/markdown_view.h"
#include "view/desktop/index/index_navigator.h"
#include "view/desktop/index/index_page.h"
#include "view/desktop/menu/menu_page.h"
#include "view/desktop/notes/widget/delta_document.h"
#include "view/desktop/notes/widget/note_editor_markdown_page.h"
#include "view/desktop/notes/widget/note_editor_page.h"
#include "view/desktop/notes/widget/note_editor_toolbar.h"
#include "view/desktop/notes/widget/note_find_bar.h"
#include "view/desktop/notes/widget/note_title_bar.h"
#include "view/desktop/notes/widget/rich_text_edit.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QToolButton>

namespace {

using NoteEditors = NotesWorld;

// Runs both editors through the fixture's page: a note is opened by a card or by openEditor,
// edited with keys and clicks, and left by the back arrow, after which storedNote shows what was
// kept. Type 0 is the rich-text editor and type 1 the Markdown one; titleBarIn and pressBack work
// with either. A new note's id is taken from currentNote before leaving, since the stored note is
// looked up by it. Loops that store notes call restart() for each case and clear the shared page
// pointer once its page is gone.
NoteTitleBar* titleBarIn(QWidget* content) {
    if (auto* rich = qobject_cast<NoteEditorPage*>(content)) {
        return rich->titleBar();
    }
    if (auto* markdown = qobject_cast<NoteEditorMarkdownPage*>(content)) {
        return markdown->titleBar();
    }
    return nullptr;
}

// Needs an editor as content; the grid has no title bar here. The ASSERT returns from this helper
// only, so after a failure the calling test still runs on.
void pressBack(QWidget* content) {
    NoteTitleBar* bar = titleBarIn(content);
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar->backButton(), Qt::LeftButton);
}

TEST_F(NoteEditors, ANewNoteLeftAtOnceIsStoredAsMade) {
    const struct {
        const char* row;
        int64_t type;
        const char* content;
        const char* plainText;
    } cases[] = {
        {"富文本", 0, "[{\"insert\":\"\\n\"}]", "\n"},
        {"MarkDown", 1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        restart();
        openPage();
        // Taken before the note exists, as the lower bound for its creation time.
        const QDateTime before = QDateTime::currentDateTime();
        // The first card leads to the sheet whose rows choose the kind of note; the row text is
        // the only thing that differs between the two ways in.
        QTest::mouseClick(grid()->cards().at(0), Qt::LeftButton);
        tapSheetRow(QString::fromUtf8(c.row));
        ASSERT_EQ(titleBarIn(page->content()) != nullptr, true);
        // Kept before leaving: the title is the same for both kinds, so the id is what finds the
        // card and the stored note.
        const auto note = logic()->state->currentNote.get();
        pressBack(page->content());
        ASSERT_NE(grid(), nullptr) << "the grid again";
        // The card may appear only after the event loop has run, so its arrival is awaited before
        // the page is deleted.
        ASSERT_TRUE(spinUntil([&] { return cardOf(note->id) != nullptr; }));
        delete page;
        // page belongs to the fixture, so it must not keep pointing at the deleted widget.
        page = nullptr;
        const auto stored = storedNote(note->id);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->title, "新建笔记");
        // An untouched rich-text note is stored as one empty line, not as an empty string; an
        // untouched Markdown note is stored empty.
        EXPECT_EQ(stored->content, QString::fromUtf8(c.content));
        EXPECT_EQ(stored->plainText, QString::fromUtf8(c.plainText));
        EXPECT_EQ(stored->type, c.type);
        // The first store leaves the version at 0; it rises when a note that was already stored is
        // stored again.
        EXPECT_EQ(stored->version, 0);
        EXPECT_EQ(stored->groupId, "");
        EXPECT_LE(stored->createdAt.microsecondsSinceEpoch(),
                  stored->updatedAt.microsecondsSinceEpoch());
        // Compared in milliseconds, the precision of QDateTime; microseconds would put the two
        // sides on different scales.
        EXPECT_GE(stored->createdAt.millisecondsSinceEpoch(), before.toMSecsSinceEpoch());
    }
}

TEST_F(NoteEditors, AWordMadeBoldByTheToolbarIsStoredAsABoldRun) {
    openPage();
    logic()->openEditor(logic()->createNewNote(0));
    auto* editor = qobject_cast<NoteEditorPage*>(page->content());
    ASSERT_NE(editor, nullptr);
    editor->editor()->setFocus();
    QTest::keyClicks(editor->editor(), "a word");
    // The cursor stands after "a word", so four steps to the left with Shift select "word" and
    // leave "a " out.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(editor->editor(), Qt::Key_Left, Qt::ShiftModifier);
    }
    QToolButton* bold = editor->toolbar()->control("加粗");
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->toolTip(), "加粗");
    QTest::mouseClick(bold, Qt::LeftButton);
    // The button has to show the state of the selection at once, not only change the text.
    EXPECT_TRUE(bold->isChecked());
    const auto note = logic()->state->currentNote.get();
    pressBack(page->content());
    const auto stored = storedNote(note->id);
    ASSERT_NE(stored, nullptr);
    // The same delta the converter test gets with a cursor, reached here through the button and
    // the store; the line feed stays plain.
    EXPECT_EQ(stored->content,
              "[{\"insert\":\"a \"},{\"insert\":\"word\",\"attributes\":{\"bold\":true}},"
              "{\"insert\":\"\\n\"}]");
    EXPECT_EQ(stored->plainText, "a word\n");
}

TEST_F(NoteEditors, EachEditorTakesTheKeyboardWhenItOpens) {
    openPage();
    // A widget reports focus only while its window is active, so without this hasFocus could stay
    // false for either editor.
    window->activateWindow();
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type);
        logic()->openEditor(logic()->createNewNote(type));
        QCoreApplication::processEvents();
        // The cast gives both branches of the conditional one type, QWidget*, since the two
        // editors are unrelated widget classes.
        QWidget* typing =
            type == 0
                ? static_cast<QWidget*>(qobject_cast<NoteEditorPage*>(page->content())->editor())
                : qobject_cast<NoteEditorMarkdownPage*>(page->content())->source();
        // Waits instead of checking once, because activation and focus can arrive through later
        // events.
        EXPECT_TRUE(QTest::qWaitFor([typing] { return typing->hasFocus(); }));
        // The keys go to whichever widget holds the focus, not to the editor by name, so text that
        // arrives in the editor shows that it really has the keyboard.
        QTest::keyClicks(QApplication::focusWidget(), "typed");
        EXPECT_TRUE(type == 0 ? qobject_cast<NoteEditorPage*>(page->content())
                                    ->editor()
                                    ->toPlainText()
                                    .startsWith("typed")
                              : qobject_cast<NoteEditorMarkdownPage*>(page->content())
                                    ->source()
                                    ->text()
                                    .startsWith("typed"));
        pressBack(page->content());
    }
}

TEST_F(NoteEditors, TheToolbarAndItsBarsSpeakTheApplicationsLanguage) {
    const std::pair<QString, QStringList> cases[] = {
        {"zh_CN", {"加粗", "插入链接", "标题1", "查找"}},
        {"en_US", {"Bold", "Insert link", "Heading 1", "Search"}},
    };
    openPage();
    for (const auto& [locale, texts] : cases) {
        SCOPED_TRACE(locale.toStdString());
        // Set before the editor is made, so each pass checks the texts of a newly opened editor.
        currentLocale().set(locale);
        logic()->openEditor(logic()->createNewNote(0));
        auto* editor = qobject_cast<NoteEditorPage*>(page->content());
        ASSERT_NE(editor, nullptr);
        // The Chinese text serves as the lookup key in both locales; only the visible text is
        // translated.
        EXPECT_EQ(editor->toolbar()->control("加粗")->toolTip(), texts[0]);
        EXPECT_EQ(editor->toolbar()->control("插入链接")->toolTip(), texts[1]);
        QMenu* headings = editor->toolbar()->control("标题样式")->menu();
        ASSERT_NE(headings, nullptr);
        EXPECT_EQ(headings->actions().value(0)->text(), texts[2]);
        // The find bar is reached without being opened: its placeholder must already be in the
        // language.
        EXPECT_EQ(editor->findBar()->field()->placeholderText(), texts[3]);
        pressBack(page->content());
    }
}

TEST_F(NoteEditors, TheToolbarWritesLineAttributes) {
    openPage();
    logic()->openEditor(logic()->createNewNote(0));
    auto* editor = qobject_cast<NoteEditorPage*>(page->content());
    ASSERT_NE(editor, nullptr);
    RichTextEdit* text = editor->editor();
    text->setFocus();
    QTest::keyClicks(text, "up");
    // Fails with the key of a missing button; the ASSERT leaves only the lambda.
    const auto press = [&](const char* key) {
        QToolButton* control = editor->toolbar()->control(QString::fromUtf8(key));
        ASSERT_NE(control, nullptr) << key;
        QTest::mouseClick(control, Qt::LeftButton);
    };
    // Six presses, but the stored indent is 5: the sixth one must change nothing.
    for (int i = 0; i < 6; ++i) {
        press("增加缩进");
    }
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, "down");
    // The new line keeps the indent of the line before; lowered from 1, it is gone.
    for (int i = 0; i < 5; ++i) {
        press("减少缩进");
    }
    // The third line starts without indent, because the line before it has lost its own.
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, "todo");
    press("任务列表");
    // A click on the line's box ticks it.
    const QTextBlock todo = text->document()->findBlockByNumber(2);
    ASSERT_EQ(todo.text(), "todo");
    const QRectF box = text->document()->documentLayout()->blockBoundingRect(todo);
    QPoint at;
    // Moves right one pixel at a time along the middle of the line until the layout reports this
    // block's marker, so the test holds no fixed offset for the box.
    for (int x = 0; x < int(box.right()); ++x) {
        const QPoint candidate(x, int(box.center().y()));
        if (text->document()->documentLayout()->blockWithMarkerAt(candidate) == todo) {
            at = candidate;
            break;
        }
    }
    // A null point is (0, 0). The middle of the third line lies below that, so null can only mean
    // that no marker was found.
    ASSERT_FALSE(at.isNull()) << "no box before the line";
    // The point is in document coordinates and is used as a viewport position; the two agree while
    // the view is not scrolled, as with these three short lines.
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, at);
    const auto note = logic()->state->currentNote.get();
    pressBack(page->content());
    const auto stored = storedNote(note->id);
    ASSERT_NE(stored, nullptr);
    // Compared as parsed JSON, so key order does not matter. The line feed after "down" carries no
    // attributes, so it joins the text around it into "down\ntodo", which also shows that the
    // indent key is gone and not written as 0.
    EXPECT_EQ(
        QJsonDocument::fromJson(stored->content.toUtf8()),
        QJsonDocument::fromJson(R"([{"insert":"up"},{"insert":"\n","attributes":{"indent":5}},)"
                                R"({"insert":"down\ntodo"},)"
                                R"({"insert":"\n","attributes":{"list":"checked"}}])"))
        << stored->content.toStdString();
}

TEST_F(NoteEditors, AStoredNoteOpenedAndLeftIsStoredAgainOneVersionOn) {
    for (const int64_t type : {0, 1}) {
        SCOPED_TRACE(type);
        restart();
        const QString content = type == 0 ? "[{\"insert\":\"body\\n\"}]" : "body";
        const QString plainText = type == 0 ? "body\n" : "body";
        // The last argument is the starting version, 3, which leaving the editor must raise to 4.
        const auto note = storeNote("n1", "old", content, type, plainText, "", 3);
        // Copied as a number before the note is opened, so later changes to the note object cannot
        // move the bound.
        const int64_t updated = note->updatedAt.microsecondsSinceEpoch();
        openPage();
        ASSERT_TRUE(spinUntil([&] { return cardOf("n1") != nullptr; }));
        QTest::mouseClick(cardOf("n1"), Qt::LeftButton, {}, QPoint(20, 20));
        NoteTitleBar* bar = titleBarIn(page->content());
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->titleField()->text(), "old");
        // Typed without placing the cursor: "older" comes out only if the field puts new text
        // after "old".
        QTest::keyClicks(bar->titleField(), "er");
        pressBack(page->content());
        const auto stored = storedNote("n1");
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->version, 4);
        EXPECT_GT(stored->updatedAt.microsecondsSinceEpoch(), updated);
        // Only the title was edited, so the body must pass through the editor and come back the
        // same, character for character.
        EXPECT_EQ(stored->content, content);
        EXPECT_EQ(stored->plainText, plainText);
        EXPECT_EQ(stored->title, "older");
        delete page;
        page = nullptr;
    }
}

TEST_F(NoteEditors, LeavingThePageThroughTheMenuKeepsTheDraftAndStoresNothing) {
    for (const int64_t type : {0, 1}) {
        SCOPED_TRACE(type);
        restart();
        const QString content = type == 0 ? "[{\"insert\":\"body\\n\"}]" : "body";
        storeNote("n1", "title", content, type, "body", "", 0);
        // The bytes of the box, not one note, are compared later, so any write at all would show.
        const QByteArray bytes = boxBytes("notes");
        // The test needs the menu and the navigator that swaps pages, so it builds a whole index
        // page instead of calling openPage.
        IndexPage index(window.get());
        index.setGeometry(window->rect());
        index.show();
        QTest::mouseClick(index.menu()->item("note"), Qt::LeftButton);
        auto* notes = qobject_cast<NotesPage*>(index.navigator()->page());
        ASSERT_NE(notes, nullptr);
        // Lets grid() and cardOf work on the navigator's page. This one is not deleted by the
        // test, unlike the pages made by openPage.
        page = notes;
        ASSERT_TRUE(spinUntil([&] { return grid() && cardOf("n1") != nullptr; }));
        QTest::mouseClick(cardOf("n1"), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::keyClicks(titleBarIn(notes->content())->titleField(), "!");
        if (type == 0) {
            auto* editor = qobject_cast<NoteEditorPage*>(notes->content());
            // Opening leaves the cursor's place open, so it is moved to the end to make " more"
            // follow "body".
            editor->editor()->moveCursor(QTextCursor::End);
            QTest::keyClicks(editor->editor(), " more");
        } else {
            auto* editor = qobject_cast<NoteEditorMarkdownPage*>(notes->content());
            // The Markdown source is a Scintilla widget, so the move to the end goes through its
            // own message, and the keys go to its viewport.
            editor->source()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
            QTest::keyClicks(editor->source()->viewport(), " more");
        }

        QTest::mouseClick(index.menu()->item("hosts"), Qt::LeftButton);
        // The draft must outlast the notes page, so the test waits until the navigator shows
        // another page before it returns.
        ASSERT_TRUE(spinUntil(
            [&] { return qobject_cast<NotesPage*>(index.navigator()->page()) == nullptr; }));
        // The page may be gone by now, so the fixture must not keep its address.
        page = nullptr;
        QTest::mouseClick(index.menu()->item("note"), Qt::LeftButton);
        notes = qobject_cast<NotesPage*>(index.navigator()->page());
        ASSERT_NE(notes, nullptr);
        // No card is clicked this time: the page must return straight to the open note, with the
        // typed title.
        EXPECT_EQ(titleBarIn(notes->content())->titleField()->text(), "title!");
        if (type == 0) {
            auto* editor = qobject_cast<NoteEditorPage*>(notes->content());
            ASSERT_NE(editor, nullptr);
            // QTextEdit gives no line feed for the last block, hence "body more" here and "body
            // more\n" in the stored plain text below.
            EXPECT_EQ(editor->editor()->toPlainText(), "body more");
        } else {
            auto* editor = qobject_cast<NoteEditorMarkdownPage*>(notes->content());
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->source()->text(), "body more");
            // The preview is filled from the draft too, without waiting for a keystroke.
            EXPECT_EQ(editor->preview()->markdown(), "body more");
        }
        // Gives any pending write time to reach the disk; without it the comparison could pass too
        // early.
        settle();
        EXPECT_EQ(boxBytes("notes"), bytes) << "nothing stored";

        // The window's close path stores it as the back arrow would.
        runTask(logic()->storeOpenNote());
        const auto stored = storedNote("n1");
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->title, "title!");
        EXPECT_EQ(stored->plainText, type == 0 ? "body more\n" : "body more");
        // From 0 to 1: the title and the body edits, and the detour over another page, make one
        // store.
        EXPECT_EQ(stored->version, 1);
    }
}

TEST_F(NoteEditors, ADamagedContentOpensReadOnlyAndItsBackArrowStoresNothing) {
    // Each is a content loadDelta refuses: text that is no JSON, an object instead of an array, a
    // carriage return, U+2029, and an embed with two keys.
    const char* const damaged[] = {
        "not a delta",
        "{\"insert\":\"x\\n\"}",
        "[{\"insert\":\"line\\r\\n\"}]",
        "[{\"insert\":\"a\u2029b\\n\"}]",
        "[{\"insert\":{\"image\":\"a\",\"width\":3}},{\"insert\":\"\\n\"}]",
    };
    for (const char* content : damaged) {
        SCOPED_TRACE(content);
        restart();
        // Put straight into the store, since the editor itself could not produce such a content.
        storeNote("bad", "broken", QString::fromUtf8(content), 0, "x");
        const QByteArray bytes = boxBytes("notes");
        openPage();
        ASSERT_TRUE(spinUntil([&] { return cardOf("bad") != nullptr; }));
        QTest::mouseClick(cardOf("bad"), Qt::LeftButton, {}, QPoint(20, 20));
        auto* editor = qobject_cast<NoteEditorPage*>(page->content());
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(editor->isReadable());
        // Looked up by object name, as the notice has no accessor here.
        auto* notice = editor->findChild<QLabel*>("noteUnreadable");
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->text(), "笔记内容无法读取");
        EXPECT_TRUE(editor->editor()->isReadOnly());
        // Keys sent to a read-only editor must neither change the text nor mark the note for
        // storing.
        QTest::keyClicks(editor->editor(), "typed");
        pressBack(page->content());
        EXPECT_NE(grid(), nullptr);
        // Tries the second way a note gets stored, after the back arrow, so that neither replaces
        // the damaged content.
        runTask(logic()->storeOpenNote());
        settle();
        // Equal bytes mean that even the version and the update time were left alone.
        EXPECT_EQ(boxBytes("notes"), bytes);
        delete page;
        page = nullptr;
    }
}

TEST_F(NoteEditors, PasteBringsPlainText) {
    openPage();
    logic()->openEditor(logic()->createNewNote(0));
    auto* editor = qobject_cast<NoteEditorPage*>(page->content());
    ASSERT_NE(editor, nullptr);
    // Handed to the clipboard below, which takes ownership, so the test does not delete it.
    auto* mime = new QMimeData;
    mime->setHtml("<b>bold</b> <span style=\"color:red\">red</span>");
    // Both forms are offered, so the editor has a real choice; the line break exists only in the
    // plain text, which tells which one it took.
    mime->setText("bold red\r\nnext");
    QGuiApplication::clipboard()->setMimeData(mime);
    editor->editor()->setFocus();
    QTest::keyClick(editor->editor(), Qt::Key_V, Qt::ControlModifier);
    // "\r\n" becomes one line feed and no run has attributes. The last line feed is the end of the
    // document's own line. A carriage return left in the text would make the stored note
    // unreadable at its next opening.
    EXPECT_EQ(writeDelta(editor->editor()->document()).json,
              "[{\"insert\":\"bold red\\nnext\\n\"}]");
}

TEST_F(NoteEditors, MarkdownSourceIsStoredWithLineFeedsOnly) {
    // Holds both foreign line ends: the pair "\r\n" and a lone "\r". Each must become one line
    // feed, so the pair must not turn into a blank line.
    const auto note = storeNote("m", "md", "one\r\ntwo\rthree", 1, "one\r\ntwo\rthree");
    openPage();
    logic()->openEditor(note);
    auto* editor = qobject_cast<NoteEditorMarkdownPage*>(page->content());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->source()->text(), "one\ntwo\nthree");
    // Undo right after opening has nothing to take back.
    editor->source()->undo();
    // If loading the text counted as an edit, undo would empty the source and the back arrow would
    // then store the loss.
    EXPECT_EQ(editor->source()->text(), "one\ntwo\nthree");
    pressBack(page->content());
    auto stored = storedNote("m");
    ASSERT_NE(stored, nullptr);
    // Nothing was typed, yet the stored text has the new line ends: leaving writes what the source
    // holds, not the content as it was loaded.
    EXPECT_EQ(stored->content, "one\ntwo\nthree");
    EXPECT_EQ(stored->plainText, "one\ntwo\nthree");
}

TEST_F(NoteEditors, ThreeTypedLinesAreStoredWithTwoLineFeeds) {
    openPage();
    logic()->openEditor(logic()->createNewNote(1));
    auto* editor = qobject_cast<NoteEditorMarkdownPage*>(page->content());
    ASSERT_NE(editor, nullptr);
    // Also lets the opening finish before the first key is sent.
    ASSERT_TRUE(spinUntil([&] { return editor->source()->hasFocus(); })) << "focus on opening";
    QWidget* typing = editor->source()->viewport();
    QTest::keyClicks(typing, "first");
    QTest::keyClick(typing, Qt::Key_Return);
    QTest::keyClicks(typing, "second");
    QTest::keyClick(typing, Qt::Key_Return);
    QTest::keyClicks(typing, "third");
    const auto note = logic()->state->currentNote.get();
    pressBack(page->content());
    const auto stored = storedNote(note->id);
    ASSERT_NE(stored, nullptr);
    // Two Return keys give two line feeds and none is added after "third", unlike rich text, where
    // the last line also ends in one.
    EXPECT_EQ(stored->content, "first\nsecond\nthird");
    EXPECT_EQ(stored->plainText, stored->content);
}

TEST_F(NoteEditors, APreviewFollowsEachKeystrokeAndUndo) {
    openPage();
    logic()->openEditor(logic()->createNewNote(1));
    auto* editor = qobject_cast<NoteEditorMarkdownPage*>(page->content());
    ASSERT_NE(editor, nullptr);
    QWidget* typing = editor->source()->viewport();
    QTest::keyClicks(typing, "# Hi");
    // Asks for the document at each check, so a preview that replaces its document when it renders
    // is still read correctly.
    const auto preview = [editor] { return editor->preview()->document(); };
    EXPECT_EQ(preview()->firstBlock().text(), "Hi");
    // The "# " has become a heading level and no longer shows in the text.
    EXPECT_EQ(preview()->firstBlock().blockFormat().headingLevel(), 1);
    QTest::keyClick(typing, Qt::Key_Z, Qt::ControlModifier);
    // Only the loss of the heading is checked, not how many of the typed characters one undo takes
    // back.
    EXPECT_NE(preview()->firstBlock().blockFormat().headingLevel(), 1)
        << preview()->toPlainText().toStdString();
    editor->source()->setText(":smile: `:smile:` :nope:");
    // A known name becomes its emoji, the same name inside backticks stays as written while the
    // backticks vanish, and an unknown name is left alone. Setting the text from code must refresh
    // the preview just as typing does.
    EXPECT_EQ(preview()->toPlainText(), "😄 :smile: :nope:");
    // The replacement happens in the preview only; the source, which is what gets stored, keeps
    // the names.
    EXPECT_EQ(editor->source()->text(), ":smile: `:smile:` :nope:");
}

}  // namespace
