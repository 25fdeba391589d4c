// Command completion in a live terminal with real keys: the rows offered for what was
// typed, most used first; taking a row pastes the rest of its command without running it;
// the key hook's rules; the list's size and place; and the switch "term_command_tips".

#include "pane_world.h"

#include "core/model/shortcut_command/shortcut_command.h"
#include "core/term/directory_tracking.h"
#include "view/desktop/term/term_actions.h"
#include "view/desktop/term/term_widget.h"

#include "vantle/terminal.h"

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using vantle::KeyEventResult;

// Each test types into a terminal pane connected to a shell and compares two views of the same
// line: the prefix and candidates the pane has collected, and the command line shown in the
// terminal's buffer. SetUp opens the tab, switches completion on and sets a prompt with a marker
// that the tests can search for and count. Both sides change asynchronously, so the tests wait for
// a state before they check it. startOver clears both sides together; clearing just one would
// leave the prefix out of step with the shell.
class Completion : public PaneWorld {
protected:
    void SetUp() override {
        PaneWorld::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be checked here
        // before anything uses the connection.
        if (IsSkipped()) {
            return;
        }
        tab = open(passwordHost("tips"));
        ASSERT_TRUE(waitForPrompt(*tab));
        showPanes();
        setSetting(QStringLiteral("term_command_tips"), true);
        // The prompt reads "KV:", the working directory and "$". Counting "KV:" shows whether a
        // new prompt has appeared, and an empty line is recognised by its closing "$".
        typeLine(*tab, QStringLiteral("PS1='KV:\\w\\$ '"));
        ASSERT_TRUE(waitForScreen(*tab, QStringLiteral("KV:")));
    }

    TermWidget* pane() const { return left->termWidget(); }
    // The entry can be null while no list has been built, so it is tested before its visibility.
    bool listShows() const {
        return pane()->dropdownEntry() && pane()->dropdownEntry()->isVisible();
    }
    // Keeps the order and the duplicates of the candidates, since several rows can share one
    // command.
    QStringList offered() const {
        QStringList commands;
        for (const ShortcutCommand* row : pane()->candidates()) {
            commands.append(row->command());
        }
        return commands;
    }
    QStringList offeredDescriptions() const {
        QStringList descriptions;
        for (const ShortcutCommand* row : pane()->candidates()) {
            descriptions.append(row->description());
        }
        return descriptions;
    }
    // Read from the terminal's buffer, so it tells what the shell shows and not what the pane
    // believes was typed.
    QString commandLine() const { return commandLineOf(tab->terminal->buffer()); }

    // Types the text into the pane and waits until the list offers rows for it.
    void typeAndWaitForList(const QString& text) {
        QTest::keyClicks(view(), text);
        // Visibility alone is not enough: the list can already show for "l" while "ls" is being
        // typed. The prefix must have caught up with the whole text as well.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return listShows() && pane()->commandPrefix().endsWith(text); }, 10000))
            << pane()->commandPrefix().toStdString();
    }
    // Forgets what completion collected and empties the shell's line.
    void startOver() {
        pane()->resetCommand();
        // Control+U, given straight to the terminal and not through the pane's key handling, makes
        // the shell drop its input line.
        tab->terminal->textInput(U"\x15");
        ASSERT_TRUE(QTest::qWaitFor([&] { return commandLine().endsWith("$"); }, 10000));
    }
    // In window coordinates, because the window is the list's parent and its position is compared
    // with this point.
    QPoint cursorInWindow() const {
        return window->mapFromGlobal(view()->globalCursorRect().topLeft().toPoint());
    }

    std::shared_ptr<TermModel> tab;
};

TEST_F(Completion, TakingTheSecondRowPastesItsRestAndTheNextEnterRunsIt) {
    const std::string ran = remoteFile("lsmod-ran");
    // A file left by an earlier run would satisfy the wait for it below.
    std::filesystem::remove(ran);
    // The row taken below runs this function on the server.
    ASSERT_TRUE(runShows(
        *tab, QString::fromStdString("lsmod() { echo ran > '" + ran + "'; }; echo DEFINED"),
        QStringLiteral("DEFINED")));
    const qsizetype prompts = screen(*tab).count("KV:");

    typeAndWaitForList(QStringLiteral("ls"));
    // The catalogue's rows beginning with "ls", in table order while none is used.
    EXPECT_EQ(offered().size(), 75);
    // The catalogue holds "ls" more than once, with other commands between, so equal commands are
    // neither merged nor grouped.
    EXPECT_EQ(offered().mid(0, 4), QStringList({"ls", "lsmod", "lsblk", "ls"}));
    for (const QString& command : offered()) {
        EXPECT_TRUE(command.startsWith("ls")) << command.toStdString();
    }
    EXPECT_EQ(pane()->dropdownEntry()->rows().size(), 75);
    EXPECT_EQ(pane()->dropdownEntry()->size(), QSize(200, 300));
    // No row is selected at first; the first Down selects row 0 and the second row 1, "lsmod".
    EXPECT_EQ(pane()->selectedIndex(), -1);

    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(pane()->selectedIndex(), 1);
    EXPECT_EQ(pane()->dropdownEntry()->selectedIndex(), 1);
    press(Qt::Key_Return);
    // Only "mod" is pasted after the "ls" already typed; pasting the whole command would give
    // "lslsmod".
    ASSERT_TRUE(QTest::qWaitFor([&] { return commandLine().endsWith("$ lsmod"); }, 10000))
        << screen(*tab).toStdString();
    EXPECT_FALSE(listShows());
    EXPECT_EQ(pane()->commandPrefix(), "");
    // An Enter that reached the shell would have run the line and printed another prompt.
    EXPECT_EQ(screen(*tab).count("KV:"), prompts) << "the Enter did not reach the shell";

    // Taking the row has closed the list and emptied the prefix, so this Enter passes through and
    // the shell runs the function defined above.
    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(ran); }, 30000));
    std::ifstream file(ran);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "ran\n");
    std::filesystem::remove(ran);

    // The row taken now comes first.
    typeAndWaitForList(QStringLiteral("ls"));
    ASSERT_FALSE(pane()->candidates().isEmpty());
    // One use moves "lsmod" to the front, and the unused rows keep their order behind it.
    EXPECT_EQ(offered().mid(0, 4), QStringList({"lsmod", "ls", "lsblk", "ls"}));
    EXPECT_EQ(offeredDescriptions().first(), "列出已加载的内核模块");
    EXPECT_EQ(pane()->candidates().first()->usageCount(), 1);
}

TEST_F(Completion, HelpOffersItsFiveRowsInRowOrderAndATakenRowFirst) {
    typeAndWaitForList(QStringLiteral("help"));
    // The five commands are identical, so only the descriptions can tell which row was taken.
    EXPECT_EQ(offered(), QStringList(5, QStringLiteral("help")));
    EXPECT_EQ(offeredDescriptions(),
              QStringList({"查看bash内建命令相关帮助信息", "打开fish的帮助文档",
                           "查看shell内建命令的帮助", "查看bash内建命令相关帮助信息",
                           "查看suspend的帮助"}));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    // The third row is taken. Its command is already typed in full, so nothing is left to paste
    // and the line stays "help".
    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return commandLine().endsWith("$ help"); }, 10000));
    EXPECT_FALSE(listShows());
    const qsizetype prompts = screen(*tab).count("KV:");
    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen(*tab).count("KV:") > prompts; }, 30000));
    startOver();

    typeAndWaitForList(QStringLiteral("help"));
    // The usage count belongs to the row, not to the command text: only the third of the five
    // equal commands moves up.
    EXPECT_EQ(
        offeredDescriptions(),
        QStringList({"查看shell内建命令的帮助", "查看bash内建命令相关帮助信息",
                     "打开fish的帮助文档", "查看bash内建命令相关帮助信息", "查看suspend的帮助"}));
}

TEST_F(Completion, TheKeyHookFollowsItsRules) {
    struct Case {
        const char* name;
        QString typed;  // the list shows for it; nothing typed: no list
        // Presses of Down before the event, which leave row downs - 1 selected, or -1 for none.
        int downs;
        QEvent::Type type;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // `handled` means the pane keeps the key for itself; `ignored` leaves it to the terminal,
        // even where the pane has updated its own prefix.
        KeyEventResult result;
        QString prefixAfter;
        bool shownAfter;
        // -1 stands for no selection.
        int selectedAfter;
    };
    const auto keyDown = QEvent::KeyPress;
    const auto none = Qt::NoModifier;
    // The selection stops at both ends and does not wrap: Up at row 0 stays at 0, and so does Down
    // in the one-row list for "7z x". Three Downs select row 2, from which Up leads to 1. Return
    // takes the selected row, while the keypad's Enter changes nothing. Backspace shortens "ls" to
    // "l" and keeps the list, but shortening "l" to nothing closes it.
    const Case cases[] = {
        {"a release", "ls", 1, QEvent::KeyRelease, Qt::Key_Down, none, KeyEventResult::ignored,
         "ls", true, 0},
        {"Enter with a row", "ls", 2, keyDown, Qt::Key_Return, none, KeyEventResult::handled, "",
         false, -1},
        {"Enter without a row", "ls", 0, keyDown, Qt::Key_Return, none, KeyEventResult::ignored, "",
         false, -1},
        {"the keypad's Enter", "ls", 1, keyDown, Qt::Key_Enter, Qt::KeypadModifier,
         KeyEventResult::ignored, "ls", true, 0},
        {"Backspace, nothing typed", "", 0, keyDown, Qt::Key_Backspace, none,
         KeyEventResult::ignored, "", false, -1},
        {"Backspace", "ls", 1, keyDown, Qt::Key_Backspace, none, KeyEventResult::ignored, "l", true,
         0},
        {"Backspace to nothing", "l", 1, keyDown, Qt::Key_Backspace, none, KeyEventResult::ignored,
         "", false, -1},
        {"Up, no list", "", 0, keyDown, Qt::Key_Up, none, KeyEventResult::ignored, "", false, -1},
        {"Escape, no list", "", 0, keyDown, Qt::Key_Escape, none, KeyEventResult::ignored, "",
         false, -1},
        {"Escape", "ls", 1, keyDown, Qt::Key_Escape, none, KeyEventResult::handled, "", false, -1},
        {"Space", "ls", 1, keyDown, Qt::Key_Space, none, KeyEventResult::ignored, "ls", true, 0},
        {"Up at the first row", "ls", 1, keyDown, Qt::Key_Up, none, KeyEventResult::handled, "ls",
         true, 0},
        {"Up, no row", "ls", 0, keyDown, Qt::Key_Up, none, KeyEventResult::handled, "ls", true, -1},
        {"Up", "ls", 3, keyDown, Qt::Key_Up, none, KeyEventResult::handled, "ls", true, 1},
        {"Down", "ls", 1, keyDown, Qt::Key_Down, none, KeyEventResult::handled, "ls", true, 1},
        {"Down at the last row", "7z x", 1, keyDown, Qt::Key_Down, none, KeyEventResult::handled,
         "7z x", true, 0},
        {"a key repeat", "ls", 1, keyDown, Qt::Key_Down, none, KeyEventResult::handled, "ls", true,
         1},
        {"another key", "ls", 1, keyDown, Qt::Key_Left, none, KeyEventResult::ignored, "ls", true,
         0},
        {"Control+C", "ls", 1, keyDown, Qt::Key_C, Qt::ControlModifier, KeyEventResult::ignored,
         "ls", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Enter with a row pastes text, and the keys typed for a case stay on the shell's line, so
        // every case begins from an empty one.
        startOver();
        if (!c.typed.isEmpty()) {
            typeAndWaitForList(c.typed);
        }
        for (int down = 0; down < c.downs; ++down) {
            press(Qt::Key_Down);
        }
        // The repeat flag hangs on this exact name; renaming the case would turn it into a plain
        // Down.
        const bool repeat = std::string(c.name) == "a key repeat";
        QKeyEvent event(c.type, c.key, c.modifiers, QString(), repeat);
        // The event goes directly to the hook, so an ignored key is not passed on to the shell.
        // That is why Space leaves the prefix at "ls".
        EXPECT_EQ(pane()->handleKeyEvent(*view(), event), c.result);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return listShows() == c.shownAfter && pane()->commandPrefix() == c.prefixAfter; },
            10000))
            << pane()->commandPrefix().toStdString();
        EXPECT_EQ(pane()->selectedIndex(), c.selectedAfter);
    }
}

TEST_F(Completion, TheListIsSizedForItsRowsPlacedByTheCursorAndScrollsToTheSelection) {
    typeAndWaitForList(QStringLiteral("7z x"));
    EXPECT_EQ(offered(), QStringList({"7z x"}));
    // A single row needs a height of 70, while the 75 rows for "ls" stop at 300 and scroll.
    EXPECT_EQ(pane()->dropdownEntry()->size(), QSize(200, 70));
    startOver();

    // Near the top: below the cursor.
    const QPoint top = cursorInWindow();
    // Guards the premise of this half: the cursor must stand high enough for the list to open
    // below it. The lower half asserts the opposite side of the same limit.
    ASSERT_LE(top.y(), 600);
    typeAndWaitForList(QStringLiteral("ls"));
    // The cursor was measured before typing, so the list stays where it opened, 30 to the right
    // and 20 below, and does not follow the letters.
    EXPECT_EQ(pane()->dropdownEntry()->pos(), QPoint(top.x() + 30, top.y() + 20));
    EXPECT_EQ(pane()->dropdownOffset(), pane()->dropdownEntry()->pos());
    EXPECT_TRUE(pane()->dropdownRefresh()) << "a shown list can be rebuilt";
    EXPECT_EQ(pane()->dropdownEntry()->parentWidget(), window.get());
    EXPECT_TRUE(pane()->dropdownEntry()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(view()->hasFocus()) << "the list never takes the focus";
    // The first press selects row 0, so eight presses reach row 7. Rows are 48 high, and an offset
    // of 7 * 48 = 336 brings the selected row to the top.
    for (int down = 0; down < 8; ++down) {
        press(Qt::Key_Down);
    }
    EXPECT_EQ(pane()->selectedIndex(), 7);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return pane()->dropdownEntry()->scrollOffset() == 7 * 48; }, 10000));
    EXPECT_EQ(pane()->dropdownScroll().offset(), 7 * 48) << "the pane keeps the scroll position";
    press(Qt::Key_Escape);
    EXPECT_FALSE(listShows());
    EXPECT_FALSE(pane()->dropdownRefresh()) << "a hidden list has nothing to rebuild";
    // Escape closes the list but leaves "ls" on the shell's line, which would otherwise run
    // together with the next command.
    startOver();

    // Low in the window: above the cursor, ending at its top edge.
    ASSERT_TRUE(runShows(*tab, QStringLiteral("seq 80"), QStringLiteral("80")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return commandLine().endsWith("$"); }, 10000));
    const QPoint low = cursorInWindow();
    ASSERT_GT(low.y(), 600);
    typeAndWaitForList(QStringLiteral("ls"));
    EXPECT_EQ(pane()->dropdownEntry()->pos(), QPoint(low.x() + 30, low.y() - 300));
    EXPECT_EQ(pane()->dropdownEntry()->scrollOffset(), 0) << "a new list opens at its first row";
}

TEST_F(Completion, SwitchedOffNoListShowsAndTheArrowsReachTheShell) {
    // Makes this the newest entry of the shell's history, the one an Up that reaches the shell
    // would bring back.
    ASSERT_TRUE(
        runShows(*tab, QStringLiteral("echo HISTORY_MARK"), QStringLiteral("HISTORY_MARK")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return commandLine().endsWith("$"); }, 10000));

    // Shown, Up and Escape stay with the list: after them the shell has only the typed text.
    typeAndWaitForList(QStringLiteral("ls"));
    press(Qt::Key_Up);
    press(Qt::Key_Escape);
    EXPECT_FALSE(listShows());
    QTest::keyClicks(view(), QStringLiteral("Z"));
    // Had Up reached the shell, the line would hold the recalled echo command before the "Z".
    ASSERT_TRUE(QTest::qWaitFor([&] { return commandLine().endsWith("$ lsZ"); }, 10000))
        << commandLine().toStdString();
    startOver();

    setSetting(QStringLiteral("term_command_tips"), false);
    QTest::keyClicks(view(), QStringLiteral("ls"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return commandLine().endsWith("$ ls"); }, 10000));
    EXPECT_FALSE(listShows());
    // With the switch off the pane collects nothing, so switching it on later would not start from
    // a stale prefix.
    EXPECT_EQ(pane()->commandPrefix(), "");
    press(Qt::Key_U, Qt::ControlModifier);
    // With completion off, the same key recalls the last command run; "lsZ" was cleared without
    // being run and is not in the way.
    press(Qt::Key_Up);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return commandLine().endsWith("$ echo HISTORY_MARK"); }, 10000))
        << commandLine().toStdString();
}

TEST_F(Completion, ALeadingBlankIsNoPartOfTheMatch) {
    typeAndWaitForList(QStringLiteral(" l"));
    // The prefix keeps the blank as typed, so it still mirrors the shell's line; the blank is left
    // out only when rows are matched.
    EXPECT_EQ(pane()->commandPrefix(), " l");
    EXPECT_EQ(offered().size(), 266);
    for (const QString& command : offered()) {
        EXPECT_TRUE(command.startsWith("l")) << command.toStdString();
    }
}

}  // namespace
