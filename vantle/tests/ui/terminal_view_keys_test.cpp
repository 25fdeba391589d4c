// The view's key pipeline, typed text, input method compositions and the default
// shortcuts, driven with Qt's own key and input method events on the offscreen platform.
#include "view_support.h"

#include <QClipboard>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>

#include <string>
#include <vector>

namespace vantle {
namespace {

using view_test::ViewHarness;

// One call of the view's insert hook, kept so that tests can check the text and where the cursor
// was at that moment.
struct Insert {
    QString text;
    QRectF cursorRect;
};

// Records what the insert hook receives beside what the harness collects as sent. Comparing the
// two tells typed text, which passes the hook, from keys the terminal turns into sequences itself.
class TerminalViewKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.view->onInsertText = [this](const QString& text, const QRectF& cursorRect,
                                            const QRectF&) {
            inserts.push_back({text, cursorRect});
        };
        harness.show();
        // A fatal failure here skips the test body, so no test goes on with a view that lacks the
        // focus.
        ASSERT_TRUE(harness.view->hasFocus());
    }

    std::vector<QString> insertedTexts() const {
        std::vector<QString> texts;
        for (const Insert& insert : inserts) {
            texts.push_back(insert.text);
        }
        return texts;
    }

    // Plays an input method: one event with the text being composed, then one with an empty
    // preedit that ends the composition and carries the commit. An empty commit stands for a
    // cancelled composition.
    void composeAndCommit(const QString& preedit, const QString& commit) {
        QInputMethodEvent composing(preedit, {});
        QApplication::sendEvent(harness.view.get(), &composing);
        QInputMethodEvent committing;
        committing.setCommitString(commit);
        QApplication::sendEvent(harness.view.get(), &committing);
    }

    ViewHarness harness;
    std::vector<Insert> inserts;
};

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // What Qt on X11 gives as the key's text.
    QString text;
    std::string sent;
    // Empty when the key was dealt with before it could count as typed text, even if it sent
    // something.
    std::vector<QString> inserted;
};

TEST_F(TerminalViewKeysTest, SendsKeysAsTheKeytabSaysAndTypesTheRest) {
    const auto none = Qt::NoModifier;
    // The key decides before its text does: Backspace carries "\b" but sends "\x7f", and Alt+X
    // carries "x" but sends ESC and "X". The letter of another layout has no known key, so its
    // text alone gets it typed.
    const KeyCase cases[] = {
        {"Shift+Tab arrives as Backtab", Qt::Key_Backtab, Qt::ShiftModifier, "\t", "\033[Z", {}},
        {"Tab stays in the terminal", Qt::Key_Tab, none, "\t", "\t", {}},
        {"Control+C", Qt::Key_C, Qt::ControlModifier, "\x03", "\x03", {}},
        {"Control+Shift+C is a shortcut",
         Qt::Key_C,
         Qt::ControlModifier | Qt::ShiftModifier,
         "\x03",
         "",
         {}},
        {"Enter", Qt::Key_Return, none, "\r", "\r", {}},
        {"Backspace", Qt::Key_Backspace, none, "\b", "\x7f", {}},
        {"Escape", Qt::Key_Escape, none, "\x1b", "\033", {}},
        {"Up", Qt::Key_Up, none, "", "\033[A", {}},
        {"Control+Up", Qt::Key_Up, Qt::ControlModifier, "", "\033[1;5A", {}},
        {"F5", Qt::Key_F5, none, "", "\033[15~", {}},
        {"Alt+X sends ESC and the upper-case letter", Qt::Key_X, Qt::AltModifier, "x", "\033X", {}},
        {"a letter is typed", Qt::Key_A, none, "a", "a", {"a"}},
        {"Shift+A types A", Qt::Key_A, Qt::ShiftModifier, "A", "A", {"A"}},
        {"a digit", Qt::Key_7, none, "7", "7", {"7"}},
        {"a space is typed unchanged", Qt::Key_Space, none, " ", " ", {" "}},
        {"a letter of another layout", Qt::Key_unknown, none, "é", "é", {"é"}},
        {"a modifier alone sends nothing", Qt::Key_Shift, Qt::ShiftModifier, "", "", {}},
    };
    for (const KeyCase& c : cases) {
        // Both records go on collecting between cases, so each case starts by emptying them.
        harness.takeSent();
        inserts.clear();
        // Used instead of keyClick() because the event's text is given here and not derived from
        // the key. A click is a press and a release, so the expected bytes also show that the
        // release adds nothing.
        QTest::sendKeyEvent(QTest::Click, harness.view.get(), c.key, c.text, c.modifiers);
        EXPECT_EQ(harness.takeSent(), c.sent) << c.name;
        EXPECT_EQ(insertedTexts(), c.inserted) << c.name;
        EXPECT_TRUE(harness.view->hasFocus()) << c.name;
    }
}

TEST_F(TerminalViewKeysTest, TabAndShiftTabKeepTheFocusBesideOtherWidgets) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* before = new QLineEdit;
    layout->addWidget(before);
    // The layout moves the view into the window, making the window its parent until the end of the
    // test.
    layout->addWidget(harness.view.get());
    layout->addWidget(new QLineEdit);
    window.show();
    window.activateWindow();
    // A widget has the keyboard focus only while its window is active, so the focus checks have to
    // wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    harness.view->setFocus();
    harness.takeSent();
    QTest::sendKeyEvent(QTest::Click, harness.view.get(), Qt::Key_Tab, "\t", Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, harness.view.get(), Qt::Key_Backtab, "\t", Qt::ShiftModifier);
    EXPECT_TRUE(harness.view->hasFocus());
    EXPECT_EQ(harness.takeSent(), "\t\033[Z");
    // The other direction: the view keeps Tab for itself, but a plain line edit lets Qt move the
    // focus on to the next widget, which is the view.
    before->setFocus();
    QTest::sendKeyEvent(QTest::Click, before, Qt::Key_Tab, "\t", Qt::NoModifier);
    EXPECT_TRUE(harness.view->hasFocus()) << "Tab from another widget reaches the view";
    layout->removeWidget(harness.view.get());
    // The window deletes its children when it goes out of scope. The view belongs to the harness,
    // so it has to leave first or it would be destroyed twice.
    harness.view->setParent(nullptr);
}

TEST_F(TerminalViewKeysTest, AKeyReleaseSendsNothingAndARepeatSends) {
    QTest::keyRelease(harness.view.get(), Qt::Key_Up);
    QTest::keyRelease(harness.view.get(), Qt::Key_A);
    EXPECT_EQ(harness.takeSent(), "");
    // The last argument marks the press as an automatic repeat, as sent while a key is held down.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(harness.view.get(), &repeat);
    EXPECT_EQ(harness.takeSent(), "\033[A");
}

TEST_F(TerminalViewKeysTest, TheInsertHookSeesTheCursorBeforeTheTextIsEchoed) {
    harness.write(U"\r\n$ ");
    QTest::keyClick(harness.view.get(), Qt::Key_L);
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0].text, "l");
    EXPECT_EQ(inserts[0].cursorRect, QRectF(2 * 8, 1 * 17, 8, 17));
    EXPECT_EQ(harness.takeSent(), "l");
}

struct HookCase {
    const char* name;
    // No value means the hook has no opinion, which works out the same as ignored.
    std::optional<KeyEventResult> answer;
    Qt::Key key;
    std::string sent;
    std::vector<QString> inserted;
};

TEST_F(TerminalViewKeysTest, TheKeyHookComesFirstAndCanStopAKey) {
    // The last two answers differ for text: handled ends everything, while skipping the remaining
    // handlers bypasses the terminal's own key handling but still lets a character be typed. Up
    // has no text, so nothing is left of it there.
    const HookCase cases[] = {
        {"no answer lets the key go on", std::nullopt, Qt::Key_Up, "\033[A", {}},
        {"ignored lets the key go on", KeyEventResult::ignored, Qt::Key_Up, "\033[A", {}},
        {"ignored lets text be typed", KeyEventResult::ignored, Qt::Key_B, "b", {"b"}},
        {"handled stops a key", KeyEventResult::handled, Qt::Key_Up, "", {}},
        {"handled stops text", KeyEventResult::handled, Qt::Key_B, "", {}},
        {"skipping the handlers keeps the terminal out",
         KeyEventResult::skipRemainingHandlers,
         Qt::Key_Up,
         "",
         {}},
        {"skipping the handlers still types",
         KeyEventResult::skipRemainingHandlers,
         Qt::Key_B,
         "b",
         {"b"}},
    };
    for (const HookCase& c : cases) {
        std::vector<QEvent::Type> seen;
        harness.view->onKeyEvent = [&](TerminalView& view, QKeyEvent& event) {
            EXPECT_EQ(&view, harness.view.get());
            seen.push_back(event.type());
            return c.answer;
        };
        harness.takeSent();
        inserts.clear();
        QTest::keyClick(harness.view.get(), c.key);
        EXPECT_EQ(harness.takeSent(), c.sent) << c.name;
        EXPECT_EQ(insertedTexts(), c.inserted) << c.name;
        // The hook gets the press and the release in each case, even when it answered the press
        // with handled.
        EXPECT_EQ(seen, (std::vector{QEvent::KeyPress, QEvent::KeyRelease})) << c.name;
    }
}

TEST_F(TerminalViewKeysTest, ACompositionIsDrawnAndItsCommitSentOnce) {
    std::vector<int> hookedKeys;
    harness.view->onKeyEvent = [&](TerminalView&, QKeyEvent& event) {
        hookedKeys.push_back(event.key());
        return std::optional<KeyEventResult>();
    };
    QInputMethodEvent composing(QStringLiteral("zhong"), {});
    QApplication::sendEvent(harness.view.get(), &composing);
    EXPECT_EQ(harness.renderer().composingText(), QStringLiteral("zhong"));
    // Up would otherwise send "\033[A". During a composition it reaches neither the key hook nor
    // the terminal.
    QTest::keyClick(harness.view.get(), Qt::Key_Up);
    EXPECT_TRUE(hookedKeys.empty()) << "while composing, keys are the input method's";
    EXPECT_EQ(harness.takeSent(), "");
    EXPECT_TRUE(inserts.empty());

    QInputMethodEvent committing;
    committing.setCommitString(QStringLiteral("中"));
    QApplication::sendEvent(harness.view.get(), &committing);
    // The committed text passes the insert hook and is sent, once each, and the composing text is
    // gone from the renderer.
    EXPECT_EQ(harness.takeSent(), "中");
    EXPECT_EQ(insertedTexts(), std::vector<QString>{QStringLiteral("中")});
    EXPECT_FALSE(harness.renderer().composingText());
}

TEST_F(TerminalViewKeysTest, ACancelledCompositionPassesEmptyText) {
    composeAndCommit(QStringLiteral("ni"), QString());
    EXPECT_FALSE(harness.renderer().composingText());
    // The hook is still called once, with an empty text, so its owner learns that the composition
    // ended. Nothing is sent.
    EXPECT_EQ(insertedTexts(), std::vector<QString>{QString()});
    EXPECT_EQ(harness.takeSent(), "");
}

TEST_F(TerminalViewKeysTest, TheInputMethodFindsTheCursorCell) {
    harness.write(U"abc");
    const QRectF cursor = harness.view->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    // Three characters put the cursor in column 3. The input method places its window by this
    // rectangle, so it must be right straight after the write, without waiting for a frame.
    EXPECT_EQ(cursor, QRectF(3 * 8, 0, 8, 17));
}

TEST_F(TerminalViewKeysTest, ControlVPastesTheClipboardBracketedWhenTheHostAsks) {
    QGuiApplication::clipboard()->setText(QStringLiteral("ls -l"));
    QTest::keyClick(harness.view.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(harness.takeSent(), "ls -l");

    // The host asks for bracketed paste. From here on the pasted text is wrapped in "\033[200~"
    // and "\033[201~", so that the program can tell it from typing.
    harness.write(U"\033[?2004h");
    Buffer& buffer = harness.terminal.buffer();
    harness.view->controller().setSelection(buffer.createAnchor(0, 0), buffer.createAnchor(1, 0));
    QTest::keyClick(harness.view.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(harness.takeSent(), "\033[200~ls -l\033[201~");
    EXPECT_FALSE(harness.view->controller().selection()) << "a paste clears the selection";

    QGuiApplication::clipboard()->clear();
    QTest::keyClick(harness.view.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(harness.takeSent(), "") << "no text on the clipboard, nothing pasted";
}

TEST_F(TerminalViewKeysTest, ControlShiftCCopiesTheSelectionAndControlASelectsTheScreen) {
    harness.write(U"first line\r\nsecond line");
    Buffer& buffer = harness.terminal.buffer();
    harness.view->controller().setSelection(buffer.createAnchor(6, 0), buffer.createAnchor(6, 1));
    QTest::keyClick(harness.view.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("line\nsecond"));
    EXPECT_EQ(harness.takeSent(), "");
    EXPECT_TRUE(harness.view->controller().selection()) << "copying keeps the selection";

    // Two lines and fifty more make 52. With 35 rows on the screen, the first 52 - 35 = 17 are
    // scrollback.
    for (int line = 0; line < 50; ++line) {
        harness.write(U"\r\nmore");
    }
    QTest::keyClick(harness.view.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(harness.takeSent(), "");
    // 52 lines, 35 on screen: lines 17 to 51, the scrollback left out.
    EXPECT_EQ(harness.view->controller().selection(), BufferRangeLine({0, 17}, {100, 51}));
    EXPECT_EQ(harness.view->controller().selectionMode(), SelectionMode::line);
}

// An application's widget around the view that answers an intent of its own.
class Workspace : public QWidget, public TerminalActionScope {
public:
    std::optional<KeyEventResult> invokeAction(const TerminalIntent& intent) override {
        // No value says that this scope has no action for the intent, so the key may go on. A
        // result, as for "newTab", settles it.
        if (intent.name != "newTab") {
            return std::nullopt;
        }
        ++newTabs;
        return KeyEventResult::handled;
    }
    int newTabs = 0;
};

TEST_F(TerminalViewKeysTest, OwnShortcutsReachTheActionsAroundTheView) {
    Workspace workspace;
    harness.view->setParent(&workspace);
    workspace.show();
    // Qt hides a widget when it gets another parent, so the view has to be shown and focused
    // again.
    harness.view->show();
    harness.view->setFocus();
    // Replaces the whole map. The first intent is answered by the workspace, the second by nobody.
    harness.view->setShortcuts(TerminalShortcuts{
        {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_T),
         TerminalIntent{QStringLiteral("newTab")}},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Q), TerminalIntent{QStringLiteral("none")}},
    });
    QTest::keyClick(harness.view.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(workspace.newTabs, 1);
    EXPECT_EQ(harness.takeSent(), "");
    QTest::keyClick(harness.view.get(), Qt::Key_Q, Qt::ControlModifier);
    // With no action found, Control+Q goes on to the terminal as its control code: 0x51 & 0x1f =
    // 0x11. Control+V below has lost its paste shortcut and likewise becomes 0x16.
    EXPECT_EQ(harness.takeSent(), "\x11") << "an intent without an action lets the key go on";
    QTest::keyClick(harness.view.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(harness.takeSent(), "\x16") << "the default map is replaced";
    // The workspace would delete the view as its child, but the harness owns it.
    harness.view->setParent(nullptr);
}

TEST_F(TerminalViewKeysTest, TypingJumpsToTheBottom) {
    for (int line = 0; line < 80; ++line) {
        harness.write(U"\r\noutput");
    }
    harness.settle();
    QScrollBar& scroll = *harness.view->verticalScrollBar();
    scroll.setValue(0);
    // A key that sends a sequence and a typed letter take different ways through the view, so each
    // is tried from the top. The jump happens while the key is handled, without waiting for a
    // frame.
    QTest::keyClick(harness.view.get(), Qt::Key_Down);
    EXPECT_EQ(scroll.value(), scroll.maximum());
    scroll.setValue(0);
    QTest::keyClick(harness.view.get(), Qt::Key_Z);
    EXPECT_EQ(scroll.value(), scroll.maximum());
}

}  // namespace
}  // namespace vantle
