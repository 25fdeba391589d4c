#include "vantle/terminal.h"

#include "support/test_terminal.h"
#include "vantle/utf8.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantle {
namespace {

using test_support::TestTerminal;

TEST(Terminal, StartsAt80By24WithItsDefaults) {
    Terminal terminal;
    EXPECT_EQ(terminal.viewWidth(), 80);
    EXPECT_EQ(terminal.viewHeight(), 24);
    EXPECT_EQ(terminal.maxLines(), 1000);
    EXPECT_FALSE(terminal.isUsingAltBuffer());
    EXPECT_TRUE(terminal.autoWrapMode());
    EXPECT_TRUE(terminal.cursorVisibleMode());
    EXPECT_FALSE(terminal.lineFeedMode() || terminal.originMode() || terminal.appKeypadMode() ||
                 terminal.bracketedPasteMode());
    EXPECT_EQ(terminal.mouseMode(), MouseMode::none);
    EXPECT_EQ(terminal.mouseReportMode(), MouseReportMode::normal);
    EXPECT_THAT(terminal.toString(),
                testing::MatchesRegex(R"(Terminal\(#[0-9]+, 80 x 24, 24 lines\))"));
}

TEST(Terminal, ResizesWithinBoundsAndTellsTheSizeFirst) {
    Terminal terminal;
    std::vector<std::vector<int>> notified;
    terminal.onSizeChange = [&](int cols, int rows, int width, int height) {
        // Called before the buffers change.
        notified.push_back({cols, rows, width, height, terminal.viewWidth()});
    };
    terminal.resize(0, 0, 0, 0);
    terminal.resize(100, 35, 8, 17);
    terminal.resize(-5, 5000, 0, 0);
    EXPECT_EQ(notified, (std::vector<std::vector<int>>{
                            {1, 1, 0, 0, 80}, {100, 35, 8, 17, 1}, {1, 1000, 0, 0, 100}}));
    EXPECT_EQ(terminal.viewWidth(), 1);
    EXPECT_EQ(terminal.viewHeight(), 1000);
}

// The flood that froze a tab: a host asks for the largest grid, then repeats a character
// billions of times, over and over. The grid stays the window's, and each repeat writes at
// most the rest of one line, so the work of the whole chunk is linear in its length.
TEST(Terminal, AGrowAndRepeatFloodCostsAtMostOneLinePerSequence) {
    constexpr int kColumns = 80;
    constexpr int kRepeats = 500;
    TestTerminal t(kColumns, 24);
    std::u32string flood;
    while (flood.size() < 7 * 1024) {
        flood += U"\033[8;1000;2048t";
    }
    for (int i = 0; i < kRepeats; ++i) {
        flood += U"x\033[2147483647b";
    }
    t.write(flood);
    EXPECT_EQ(t.terminal.viewWidth(), kColumns);
    EXPECT_EQ(t.terminal.viewHeight(), 24);
    const int64_t cells = t.terminal.buffer().cellsWritten();
    // Each "x" and its repeats fill at most what is left of the line they start on, plus the
    // one character a repeat at the very end of a line writes on the next.
    EXPECT_LE(cells, int64_t{kRepeats} * (kColumns + 1));
    EXPECT_LE(cells, int64_t(flood.size()) * kColumns) << "cells per input character";
    EXPECT_GE(cells, int64_t{kRepeats}) << "every x is written";
}

// A host that shrinks the grid to one cell and grows it back, over and over: its width
// changes cut the lines and show them again instead of rewrapping the whole scrollback each
// time (at one column that rewrap alone kept only the last thousand characters).
TEST(Terminal, AHostShrinkingAndGrowingTheGridKeepsTheScrollbackWhole) {
    TestTerminal t(200, 50);
    for (int line = 0; line < 300; ++line) {
        t.write(std::u32string(150, U'a' + line % 26) + U"\r\n");
    }
    const std::u32string before = t.terminal.buffer().getText();
    std::u32string flood;
    for (int i = 0; i < 200; ++i) {
        flood += U"\033[8;1;1t\033[8;50;200t";
    }
    t.write(flood);
    EXPECT_EQ(t.terminal.viewWidth(), 200);
    EXPECT_EQ(t.terminal.viewHeight(), 50);
    EXPECT_EQ(t.terminal.buffer().getText(), before);
}

// A command line typed across six rows, the cursor after it: when the window widens, the
// line rewraps onto three rows and the cursor stays after the text on the third, so the
// next key lands beside what was typed, as tmux keeps it.
TEST(Terminal, TheCursorFollowsARewrappedLine) {
    TestTerminal t(80, 24);
    const std::u32string typed = U"$ " + std::u32string(400, U'x');
    t.write(typed);
    ASSERT_EQ(t.terminal.buffer().cursorY(), 5);
    t.terminal.resize(200, 24, 0, 0);
    EXPECT_EQ(t.terminal.buffer().cursorY(), 2);
    EXPECT_EQ(t.terminal.buffer().cursorX(), 2);
    t.write(U"Y");
    EXPECT_EQ(t.terminal.buffer().getText().substr(0, typed.size() + 1), typed + U"Y");
    // Narrowed again, the line takes six rows once more; as in tmux, the three rows above
    // the cursor's go into the scrollback and the cursor stays on the screen after the text.
    t.terminal.resize(80, 24, 0, 0);
    EXPECT_EQ(t.terminal.buffer().scrollBack(), 3);
    EXPECT_EQ(t.terminal.buffer().cursorY(), 2);
    EXPECT_EQ(t.terminal.buffer().cursorX(), 3);
    const Buffer& buffer = t.terminal.buffer();
    EXPECT_EQ(buffer.lines()[buffer.scrollBack() + 2].getText(), U"xxY");
    EXPECT_EQ(t.terminal.buffer().getText().substr(0, typed.size() + 1), typed + U"Y");
}

TEST(Terminal, AResizeInTheAlternateBufferDropsItsScrollbackOnly) {
    TestTerminal t(10, 3);
    t.write(U"abcdefghijkl\r\n1\r\n2\r\n3\033[?1049hx\r\ny\r\nz");
    t.terminal.resize(6, 2, 0, 0);
    EXPECT_EQ(t.terminal.buffer().scrollBack(), 0);
    EXPECT_EQ(t.screen({.scrollback = true}), "0 |y·····|\n1 |z·····|\ncursor 1,1\n");
    t.write(U"\033[?1049l");
    EXPECT_EQ(t.terminal.buffer().scrollBack(), 3);
    const std::u32string expected = U"abcdefghijkl\n1\n2\n3";
    EXPECT_EQ(t.terminal.buffer().getText().substr(0, expected.size()), expected);
}

TEST(Terminal, PastesInsideTheBracketWithoutIntroducers) {
    struct PasteCase {
        const char* name;
        bool bracketed;
        std::u32string text;
        std::u32string sent;
    };
    const PasteCase cases[] = {
        {"bracketed", true, U"ls", U"\033[200~ls\033[201~"},
        {"plain", false, U"ls", U"ls"},
        {"a paste cannot close the bracket", true, U"a\033[201~b\u009B1mc",
         U"\033[200~a[201~b1mc\033[201~"},
        {"line breaks and tabs stay", true, U"for i\r\n\tdo\n",
         U"\033[200~for i\r\n\tdo\n\033[201~"},
        {"introducers go without the bracket too", false, U"\033:q!\u009Bx", U":q!x"},
    };
    for (const auto& c : cases) {
        Terminal terminal;
        std::vector<std::u32string> sent;
        terminal.onSend = [&](const std::u32string& text) { sent.push_back(text); };
        terminal.write(c.bracketed ? U"\033[?2004h" : U"");
        terminal.paste(c.text);
        EXPECT_EQ(sent, std::vector<std::u32string>{c.sent}) << c.name;
    }
}

TEST(Terminal, SendsTypedTextUnchanged) {
    TestTerminal t(10, 2);
    t.terminal.textInput(U"a\033b\r");
    EXPECT_EQ(t.sent, U"a\033b\r");
}

TEST(Terminal, EncodesKeysWithItsModes) {
    struct KeyCase {
        const char* name;
        std::u32string setup;
        TerminalKey key;
        TerminalModifiers modifiers;
        bool handled;
        std::u32string sent;
    };
    const KeyCase cases[] = {
        {"an unmapped key", U"", TerminalKey::capsLock, {}, false, U""},
        {"a cursor key", U"", TerminalKey::arrowUp, {}, true, U"\033[A"},
        {"the keypad flag switches the cursor keys",
         U"\033=",
         TerminalKey::arrowUp,
         {},
         true,
         U"\033OA"},
        {"mode 1 does not", U"\033[?1h", TerminalKey::arrowUp, {}, true, U"\033[A"},
        {"enter", U"", TerminalKey::enter, {}, true, U"\r"},
        {"enter in new-line mode", U"\033[20h", TerminalKey::enter, {}, true, U"\r\n"},
        {"control with a letter", U"", TerminalKey::keyC, {.ctrl = true}, true, U"\x03"},
    };
    for (const auto& c : cases) {
        TestTerminal t(10, 2);
        t.write(c.setup);
        EXPECT_EQ(t.terminal.keyInput(c.key, c.modifiers), c.handled) << c.name;
        EXPECT_EQ(t.sent, c.sent) << c.name;
    }
    Terminal unconnected;
    EXPECT_TRUE(unconnected.keyInput(TerminalKey::enter)) << "no onSend still reports the key";
}

TEST(Terminal, GivesItsInputHandlerTheBufferAndTheModes) {
    const Keytab keytab = Keytab::parse(R"(
key F1 +AppScreen : "alt"
key F1 -AppScreen : "main"
key F2 +AppCuKeys : "cursor"
key F3 +AppKeyPad : "keypad"
key F4 +NewLine : "newline"
)");
    struct ModeCase {
        std::u32string setup;
        std::u32string sent;
    };
    const ModeCase cases[] = {
        {U"", U"main"},         {U"\033[?1049h", U"alt"},      {U"\033[?66h", U"mainkeypadcursor"},
        {U"\033[?1h", U"main"}, {U"\033[20h", U"mainnewline"},
    };
    for (const auto& c : cases) {
        Terminal terminal(1000, std::make_shared<KeytabInputHandler>(keytab));
        std::u32string sent;
        terminal.onSend = [&](const std::u32string& text) { sent += text; };
        terminal.write(c.setup);
        for (const TerminalKey key :
             {TerminalKey::f1, TerminalKey::f3, TerminalKey::f2, TerminalKey::f4}) {
            terminal.keyInput(key);
        }
        EXPECT_EQ(sent, c.sent) << toUtf8(c.setup);
    }
}

struct CountingListener : Observable::Listener {
    int calls = 0;
    std::function<void()> during;
    void changed() override {
        ++calls;
        if (during) {
            during();
        }
    }
};

TEST(Terminal, TellsEachListenerOncePerWrite) {
    Terminal terminal;
    CountingListener first;
    CountingListener second;
    CountingListener removed;
    terminal.addListener(first);
    terminal.addListener(first);
    terminal.addListener(second);
    terminal.addListener(removed);
    terminal.write(U"");
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);

    second.during = [&] { terminal.removeListener(removed); };
    terminal.write(U"abc\033[2J");
    EXPECT_EQ(first.calls, 2);
    EXPECT_EQ(removed.calls, 1) << "removed by a listener called before it";

    terminal.removeListener(first);
    terminal.write(U"x");
    terminal.resize(40, 10, 0, 0);
    EXPECT_EQ(first.calls, 2);
    EXPECT_EQ(second.calls, 3) << "a resize tells nobody";
}

TEST(Terminal, KeepsAtMostMaxLinesPerBuffer) {
    TestTerminal t(10, 4, 10);
    for (int i = 0; i < 50; ++i) {
        t.write(U"line\r\n");
    }
    EXPECT_EQ(t.terminal.buffer().height(), 10);
    EXPECT_EQ(t.terminal.buffer().scrollBack(), 6);
}

// The lines of the buffer that carry the change mark, after which the marks are cleared.
std::vector<int> takeChangedLines(Buffer& buffer) {
    std::vector<int> changed;
    for (int index = 0; index < buffer.height(); ++index) {
        if (buffer.lines()[index].changed()) {
            changed.push_back(index);
            buffer.lines()[index].clearChanged();
        }
    }
    return changed;
}

TEST(Terminal, OutputMarksTheLinesItChangesAndAResizeOrAClearMarksThemAll) {
    Terminal terminal(100);
    terminal.resize(20, 5, 0, 0);
    takeChangedLines(terminal.buffer());
    struct Step {
        const char32_t* output;
        std::vector<int> changed;  // line indexes, scrollback first
    };
    const Step steps[] = {
        {U"abc", {0}},
        {U"\r\n", {}},  // the cursor moves, no cell changes
        {U"\033[3;5Hx\033[4;1H", {2}},
        {U"\033[1;1H\033[K", {0}},        // an erased line
        {U"\033[2J", {0, 1, 2, 3, 4}},    // every screen line erased
        {U"\033[5;1H\n\n\n", {5, 6, 7}},  // three new lines scrolled in at the bottom
        {U"\033[1;1H\033[2L", {3, 4}},    // the inserted lines; the ones moved down keep theirs
        {U"\033[2;1H你\u0301", {4}},      // a wide character and its combining mark
        {U"\033[3J", {}},                 // the scrollback dropped
        {U"\033[1;3H\033[2P\033[2;1H\033[3@", {0, 1}},  // cells deleted, cells inserted
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(toUtf8(step.output));
        terminal.write(step.output);
        EXPECT_EQ(takeChangedLines(terminal.buffer()), step.changed);
    }

    // Colour words written straight into the cells leave the mark alone.
    terminal.buffer().lines()[1].cells()[kForegroundWord] = 0xFF55A9D3;
    EXPECT_EQ(takeChangedLines(terminal.buffer()), std::vector<int>{});

    const int64_t before = terminal.buffer().wholeChanges();
    terminal.resize(30, 5, 0, 0);
    EXPECT_EQ(takeChangedLines(terminal.buffer()), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(terminal.buffer().wholeChanges(), before + 1);
    terminal.buffer().clear();
    EXPECT_EQ(takeChangedLines(terminal.buffer()), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(terminal.buffer().wholeChanges(), before + 2);
}

}  // namespace
}  // namespace vantle
