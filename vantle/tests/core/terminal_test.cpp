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
    terminal.resize(0, 0);
    terminal.resize(100, 35, 8, 17);
    terminal.resize(-5, 5000);
    EXPECT_EQ(notified, (std::vector<std::vector<int>>{
                            {1, 1, 0, 0, 80}, {100, 35, 8, 17, 1}, {1, 1000, 0, 0, 100}}));
    EXPECT_EQ(terminal.viewWidth(), 1);
    EXPECT_EQ(terminal.viewHeight(), 1000);
}

TEST(Terminal, AResizeInTheAlternateBufferDropsItsScrollbackOnly) {
    TestTerminal t(10, 3);
    t.write(U"abcdefghijkl\r\n1\r\n2\r\n3\033[?1049hx\r\ny\r\nz");
    t.terminal.resize(6, 2);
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
    terminal.resize(40, 10);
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

}  // namespace
}  // namespace vantle
