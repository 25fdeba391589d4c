// The key bindings as the workspace keeps them: the defaults written on the first start,
// a stored list read back (and its bad entries), the shortcut table built from a list, the
// key labels, and the terminal's font family.

#include "term_world.h"

#include "core/logic/config/config_service_logic.h"
#include "core/storage/error_log.h"
#include "core/term/shortcut/key_labels.h"
#include "core/term/term_logic.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The eleven defaults as the setting holds them, in order, written out by hand.
const QString kDefaultShortcutsText = QString::fromUtf8(
    R"([{"name":"open_help","description":"打开快捷键说明","isCtrlEnabled":true,"isShiftEnabled":false,"isAltEnabled":false,"targetKey":"F1"},)"
    R"({"name":"copy","description":"复制终端内容","isCtrlEnabled":true,"isShiftEnabled":true,"isAltEnabled":false,"targetKey":"C"},)"
    R"({"name":"paste","description":"粘贴内容到终端","isCtrlEnabled":true,"isShiftEnabled":true,"isAltEnabled":false,"targetKey":"V"},)"
    R"({"name":"all_select","description":"全选终端内容","isCtrlEnabled":true,"isShiftEnabled":false,"isAltEnabled":false,"targetKey":"A"},)"
    R"({"name":"ai","description":"打开Ai助手","isCtrlEnabled":true,"isShiftEnabled":false,"isAltEnabled":false,"targetKey":"R"},)"
    R"({"name":"copy_term","description":"复制当前终端","isCtrlEnabled":true,"isShiftEnabled":false,"isAltEnabled":false,"targetKey":"N"},)"
    R"({"name":"next_term","description":"切换到下一个标签","isCtrlEnabled":false,"isShiftEnabled":false,"isAltEnabled":true,"targetKey":"TAB"},)"
    R"({"name":"previous_term","description":"切换到上一个标签","isCtrlEnabled":false,"isShiftEnabled":false,"isAltEnabled":true,"targetKey":"Q"},)"
    R"({"name":"close_term","description":"关闭当前标签","isCtrlEnabled":true,"isShiftEnabled":false,"isAltEnabled":false,"targetKey":"W"},)"
    R"({"name":"font_add_term","description":"增大字体","isCtrlEnabled":true,"isShiftEnabled":false,"isAltEnabled":false,"targetKey":"="},)"
    R"({"name":"font_miniSh_term","description":"减小字体","isCtrlEnabled":true,"isShiftEnabled":false,"isAltEnabled":false,"targetKey":"-"}])");

// Builds a binding by hand for the table tests. The three flags stand in the order control, shift,
// alt, so "true, true, false" is Ctrl+Shift. The description is a fixed "d", since the tests that
// use this helper look at names and combinations and never at the description.
ShortcutModel binding(const char* name, bool control, bool shift, bool alt, const char* key) {
    return {QString::fromUtf8(name), QStringLiteral("d"), control, shift, alt,
            QString::fromUtf8(key)};
}

// Looks up the exact pair of modifiers and key. A combination the table lacks comes back as a
// default entry with an empty name, which is why the case tables below write "" for "bound to
// nothing".
QString intentOf(const vantle::TerminalShortcuts& table, Qt::KeyboardModifiers modifiers,
                 Qt::Key key) {
    return table.value(QKeyCombination(modifiers, key)).name;
}

// Runs the bindings against a real data folder. Tests compare two views of the same list: the one
// in memory, read through logic, and the stored text, read through configs. Both pointers belong
// to one run of the program, so a test that restarts has to fetch them again before it looks at
// either.
class ShortcutBindings : public TermWorld {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the wait below already reads the inherited
        // logic pointer.
        TermWorld::SetUp();
        configs = InstanceRegistry::findOrPut<ConfigServiceLogic>();
        // The bindings are loaded in the background. A test body that ran before this wait could
        // see an empty list and take it for the result.
        waitUntil([&] { return !logic->state->shortcutModels.isEmpty(); });
    }

    // Reads the setting from the config service, not from the terminal state. The result is
    // nullopt both when there is no such item and when the item holds no text, so callers cannot
    // tell the two apart.
    std::optional<QString> storedText() {
        const auto item = runTask(configs->loadConfig(QStringLiteral("shortcuts")));
        return item ? item->textValue() : std::nullopt;
    }

    // Stores the text, then starts the program again, until its bindings are loaded.
    void restartWithStored(const QString& text) {
        // The write has to be finished before the restart, or the new run could still load the
        // earlier text.
        runTask(configs->updateConfig(QStringLiteral("shortcuts"), text.toStdString()));
        restart();
        // The instances of the earlier run are gone after the restart. Without these two lookups
        // the checks would read the old service and the old state.
        configs = InstanceRegistry::findOrPut<ConfigServiceLogic>();
        logic = InstanceRegistry::findOrPut<TermLogic>();
        // Ends once at least one binding is loaded, so the text must hold a usable entry or be one
        // that falls back to the defaults. An array with nothing but bad entries would never meet
        // this condition.
        waitUntil([&] { return !logic->state->shortcutModels.isEmpty(); });
    }

    // Counts how often the text occurs in the log file. A log that cannot be opened counts as 0,
    // so the function can be polled before the first entry has been written.
    static int logEntriesHolding(const QString& text) {
        QFile log(errorLogPath());
        if (!log.open(QIODevice::ReadOnly)) {
            return 0;
        }
        return int(QString::fromUtf8(log.readAll()).count(text));
    }

    std::shared_ptr<ConfigServiceLogic> configs;
};

TEST_F(ShortcutBindings, AFreshDataFolderStoresTheElevenDefaultsInOrder) {
    // The wait in SetUp covers only the list in memory. The stored text is written separately and
    // may follow later, so it gets a wait of its own.
    waitUntil([&] { return !storedText().value_or(QString()).isEmpty(); });
    // Compares the whole text, so the order of the entries, the order of the fields within an
    // entry and the lack of spaces are all part of what is checked.
    EXPECT_EQ(storedText(), kDefaultShortcutsText);
    // A copy: restart() below destroys the state this list lives in.
    const QList<ShortcutModel> bindings = logic->state->shortcutModels.get();
    ASSERT_EQ(bindings.size(), 11);
    EXPECT_EQ(bindings.first().name, "open_help");
    EXPECT_EQ(bindings.last().name, "font_miniSh_term");

    // The next start reads them back and writes nothing.
    restart();
    configs = InstanceRegistry::findOrPut<ConfigServiceLogic>();
    logic = InstanceRegistry::findOrPut<TermLogic>();
    waitUntil([&] { return !logic->state->shortcutModels.isEmpty(); });
    // Compares complete models, descriptions and modifiers included, so a field lost on the way
    // through the stored text would show here.
    EXPECT_EQ(logic->state->shortcutModels.get(), bindings);
    EXPECT_EQ(storedText(), kDefaultShortcutsText);
}

TEST_F(ShortcutBindings, AStoredPartialListIsTheWholeListAndItsEmptyKeyBindsNothing) {
    // The entries leave out fields on purpose: "copy" has no isAltEnabled, "next_term" names only
    // Alt, and "close_term" has neither modifiers nor a key.
    const QString partial = QString::fromUtf8(
        R"([{"name":"copy","description":"复制终端内容","isCtrlEnabled":true,"isShiftEnabled":true,"targetKey":"C"},)"
        R"({"name":"next_term","description":"下一个","isAltEnabled":true,"targetKey":"F5"},)"
        R"({"name":"close_term","description":"关闭"}])");
    restartWithStored(partial);
    // What reading has to make of the gaps: a missing modifier is false and a missing targetKey is
    // the empty string. Neither makes the entry a bad one.
    const QList<ShortcutModel> expected{
        {QStringLiteral("copy"), QStringLiteral("复制终端内容"), true, true, false, "C"},
        {QStringLiteral("next_term"), QStringLiteral("下一个"), false, false, true, "F5"},
        {QStringLiteral("close_term"), QStringLiteral("关闭"), false, false, false, ""},
    };
    EXPECT_EQ(logic->state->shortcutModels.get(), expected);
    const vantle::TerminalShortcuts table = logic->state->shortcutMap.get();
    // Three bindings give two table entries, because "close_term" has no key. It stays in the
    // list, where the help can still show it.
    EXPECT_EQ(table.size(), 2);
    EXPECT_EQ(intentOf(table, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_C), "CopyIntent");
    EXPECT_EQ(intentOf(table, Qt::AltModifier, Qt::Key_F5), "NextTermIntent");
    EXPECT_EQ(storedText(), partial) << "a stored list is never completed with the defaults";
}

TEST_F(ShortcutBindings, ABadStoredEntryIsLeftOutAloneWithOneLogEntry) {
    // Six entries, four of them bad, each in its own way: the first has no name, "paste" has no
    // description, "launch" is a name the program does not know, and "ai" gives a modifier as the
    // string "yes" instead of a boolean. A missing key or modifier, as in the test above, is
    // allowed.
    restartWithStored(QString::fromUtf8(
        R"([{"description":"no name","targetKey":"A"},)"
        R"({"name":"copy","description":"复制","isCtrlEnabled":true,"isShiftEnabled":true,"targetKey":"C"},)"
        R"({"name":"paste","targetKey":"V"},)"
        R"({"name":"launch","description":"not one of ours","targetKey":"L"},)"
        R"({"name":"ai","description":"ask","isCtrlEnabled":"yes","targetKey":"R"},)"
        R"({"name":"close_term","description":"关闭","isCtrlEnabled":true,"targetKey":"W"}])"));
    QStringList names;
    for (const ShortcutModel& kept : logic->state->shortcutModels.get()) {
        names.append(kept.name);
    }
    // The two good entries keep their stored order, although bad ones stood before, between and
    // after the first of them.
    EXPECT_EQ(names, QStringList({"copy", "close_term"}));
    EXPECT_EQ(logic->state->shortcutMap.get().size(), 2);
    // Waits for four entries or more and then asks for exactly four. Waiting for equality alone
    // would report a surplus entry as a timeout instead of as a wrong count.
    waitUntil([&] { return logEntriesHolding("Skipped a stored shortcut") >= 4; });
    EXPECT_EQ(logEntriesHolding("Skipped a stored shortcut"), 4);
    // The reason is logged as well. Of the four bad entries only "launch" fails because of its
    // name, so this text occurs once.
    EXPECT_EQ(logEntriesHolding("Unknown shortcut name: launch"), 1);
}

TEST_F(ShortcutBindings, AStoredTextThatIsNoArrayGivesTheDefaultsAndStaysStored) {
    // Three ways to miss an array: valid JSON of another kind, an array that breaks off, and text
    // that is no JSON at all. Each round overwrites the text of the round before and starts the
    // program again in the same test.
    for (const QString& text : {QStringLiteral("{\"name\":\"copy\"}"), QStringLiteral("[{"),
                                QStringLiteral("shortcuts")}) {
        restartWithStored(text);
        // Turning the list in memory back into JSON lets the test compare all eleven defaults with
        // the text at the top in one step.
        EXPECT_EQ(QString::fromUtf8(ShortcutModel::listToJson(logic->state->shortcutModels.get())),
                  kDefaultShortcutsText)
            << text.toStdString();
        EXPECT_EQ(logic->state->shortcutMap.get().size(), 11) << text.toStdString();
        // The stored text is read only after settling, so that a late write of the defaults over
        // the user's text would have had time to show.
        settle();
        EXPECT_EQ(storedText(), text);
    }
}

// One keystroke and the intent it must find. The field "what" is printed when the check fails, as
// the loop would otherwise not tell which row was wrong.
struct TableCase {
    const char* what;
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
    const char* intent;  // "" for none
};

TEST(ShortcutTable, TheDefaultsBindExactlyTheirCombinations) {
    // The table is built by a static function from a plain list, so these tests need neither a
    // data folder nor a running workspace.
    const vantle::TerminalShortcuts table = TermLogic::generateShortcuts({
        binding("open_help", true, false, false, "F1"),
        binding("copy", true, true, false, "C"),
        binding("paste", true, true, false, "V"),
        binding("all_select", true, false, false, "A"),
        binding("ai", true, false, false, "R"),
        binding("copy_term", true, false, false, "N"),
        binding("next_term", false, false, true, "TAB"),
        binding("previous_term", false, false, true, "Q"),
        binding("close_term", true, false, false, "W"),
        binding("font_add_term", true, false, false, "="),
        binding("font_miniSh_term", true, false, false, "-"),
    });
    const Qt::KeyboardModifiers control = Qt::ControlModifier;
    const Qt::KeyboardModifiers controlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The first eleven rows press the defaults themselves. The other six are near misses: the held
    // modifiers must be equal to the bound ones, so Ctrl+Shift+A does not find the Ctrl+A binding
    // and F1 without Ctrl finds nothing.
    const TableCase cases[] = {
        {"Ctrl+F1", control, Qt::Key_F1, "OpenHelpIntent"},
        {"Ctrl+Shift+C", controlShift, Qt::Key_C, "CopyIntent"},
        {"Ctrl+Shift+V", controlShift, Qt::Key_V, "PasteIntent"},
        {"Ctrl+A", control, Qt::Key_A, "AllSelectIntent"},
        {"Ctrl+R", control, Qt::Key_R, "AiIntent"},
        {"Ctrl+N", control, Qt::Key_N, "CopyTermIntent"},
        {"Alt+Tab", Qt::AltModifier, Qt::Key_Tab, "NextTermIntent"},
        {"Alt+Q", Qt::AltModifier, Qt::Key_Q, "PreviousTermIntent"},
        {"Ctrl+W", control, Qt::Key_W, "CloseTermIntent"},
        {"Ctrl+=", control, Qt::Key_Equal, "FontAddIntent"},
        {"Ctrl+-", control, Qt::Key_Minus, "FontMiniIntent"},
        {"Ctrl+C alone is the shell's", control, Qt::Key_C, ""},
        {"Ctrl+Shift+A holds more than Ctrl", controlShift, Qt::Key_A, ""},
        {"Ctrl+Alt+W holds more than Ctrl", control | Qt::AltModifier, Qt::Key_W, ""},
        {"Tab without Alt", Qt::NoModifier, Qt::Key_Tab, ""},
        {"F1 without Ctrl", Qt::NoModifier, Qt::Key_F1, ""},
        {"Meta+Ctrl+A", control | Qt::MetaModifier, Qt::Key_A, ""},
    };
    for (const TableCase& c : cases) {
        EXPECT_EQ(intentOf(table, c.modifiers, c.key), QString::fromUtf8(c.intent)) << c.what;
    }
    // Eleven bindings make eleven entries. This catches extra combinations in the table that none
    // of the rows above happens to press.
    EXPECT_EQ(table.size(), 11);
}

// With Shift held, Qt reports the character the key then produces: Shift+Tab arrives as
// Key_Backtab and, on a US layout, Shift+= as Key_Plus and Shift+2 as Key_At. A binding is stored
// under the unshifted label, so a Shift binding has to be found under both keys.
TEST(ShortcutTable, ShiftedKeysMatchAsAKeyboardReportsThem) {
    const vantle::TerminalShortcuts table = TermLogic::generateShortcuts({
        binding("next_term", false, true, false, "TAB"),
        binding("font_add_term", true, true, false, "="),
        binding("copy", true, true, false, "2"),
    });
    const Qt::KeyboardModifiers controlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The last row sets the limit: Key_Plus belongs to the binding only together with Shift, so
    // Ctrl and Plus without Shift find nothing.
    const TableCase cases[] = {
        {"Shift+Tab as Backtab", Qt::ShiftModifier, Qt::Key_Backtab, "NextTermIntent"},
        {"Shift+Tab as Tab", Qt::ShiftModifier, Qt::Key_Tab, "NextTermIntent"},
        {"Ctrl+Shift+= as Plus", controlShift, Qt::Key_Plus, "FontAddIntent"},
        {"Ctrl+Shift+= as Equal", controlShift, Qt::Key_Equal, "FontAddIntent"},
        {"Ctrl+Shift+2 as At", controlShift, Qt::Key_At, "CopyIntent"},
        {"Ctrl+Plus without Shift", Qt::ControlModifier, Qt::Key_Plus, ""},
    };
    for (const TableCase& c : cases) {
        EXPECT_EQ(intentOf(table, c.modifiers, c.key), QString::fromUtf8(c.intent)) << c.what;
    }
}

TEST(ShortcutTable, TheEarlierOfTwoEqualBindingsWinsAndKeylessOrUnknownKeysBindNothing) {
    // Five bindings for one entry. "close_term" and "copy" both ask for Ctrl+W and the first in
    // the list keeps it; "paste" has no key; the labels of "ai" and "all_select" match no key.
    // None of this is an error, unlike an unknown name in the next test.
    const vantle::TerminalShortcuts table = TermLogic::generateShortcuts({
        binding("close_term", true, false, false, "W"),
        binding("copy", true, false, false, "W"),
        binding("paste", true, false, false, ""),
        binding("ai", true, false, false, "NO SUCH KEY"),
        binding("all_select", true, false, false, "a"),
    });
    EXPECT_EQ(table.size(), 1) << "the lower-case label names no key";
    EXPECT_EQ(intentOf(table, Qt::ControlModifier, Qt::Key_W), "CloseTermIntent");
}

// A list given directly to the table builder is all or nothing: the valid "copy" is lost along
// with "launch". When a stored list is read, the same bad name costs only its own entry, as
// ABadStoredEntryIsLeftOutAloneWithOneLogEntry shows.
TEST(ShortcutTable, AnUnknownNameFailsTheWholeTable) {
    try {
        TermLogic::generateShortcuts(
            {binding("copy", true, true, false, "C"), binding("launch", true, false, false, "L")});
        // Reached only when nothing was thrown. FAIL() also leaves the test, so the keyless check
        // further down is then not run.
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        // The log test above searches for this same wording, so a changed message breaks both.
        EXPECT_STREQ(error.what(), "Unknown shortcut name: launch");
    }
    // Without a key the name is never looked at.
    EXPECT_TRUE(
        TermLogic::generateShortcuts({binding("launch", true, false, false, "")}).isEmpty());
}

struct LabelCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* label;
};

// Checks both directions. keyLabel() turns a key event into a readable label such as "Page Down";
// keyOfUpperLabel() turns the upper-case form, the one the bindings store, back into a key.
TEST(KeyLabels, KeysReadAsTheirLabelsAndLabelsFindTheirKeys) {
    // The keypad modifier changes a label, as "1" becomes "Numpad 1", while Ctrl and Shift leave
    // "A" as it is. Backtab reads as "Tab", so a captured Shift+Tab is named after the key the
    // user pressed. The last two rows are keys without a label, which give an empty string.
    const LabelCase cases[] = {
        {Qt::Key_A, Qt::NoModifier, "A"},
        {Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier, "A"},
        {Qt::Key_Equal, Qt::NoModifier, "="},
        {Qt::Key_Semicolon, Qt::NoModifier, ";"},
        {Qt::Key_1, Qt::NoModifier, "1"},
        {Qt::Key_1, Qt::KeypadModifier, "Numpad 1"},
        {Qt::Key_Tab, Qt::NoModifier, "Tab"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "Tab"},
        {Qt::Key_Return, Qt::NoModifier, "Enter"},
        {Qt::Key_Enter, Qt::KeypadModifier, "Numpad Enter"},
        {Qt::Key_Escape, Qt::NoModifier, "Escape"},
        {Qt::Key_Space, Qt::NoModifier, "Space"},
        {Qt::Key_F1, Qt::ControlModifier, "F1"},
        {Qt::Key_F12, Qt::NoModifier, "F12"},
        {Qt::Key_Up, Qt::NoModifier, "Arrow Up"},
        {Qt::Key_PageDown, Qt::NoModifier, "Page Down"},
        {Qt::Key_Shift, Qt::ShiftModifier, "Shift"},
        {Qt::Key_Control, Qt::ControlModifier, "Control"},
        {Qt::Key_unknown, Qt::NoModifier, ""},
        {Qt::Key_VolumeUp, Qt::NoModifier, ""},
    };
    for (const LabelCase& c : cases) {
        EXPECT_EQ(keyLabel(c.key, c.modifiers), QString::fromUtf8(c.label)) << c.label;
    }
    // "NUMPAD 1" finds the plain Qt::Key_1: Qt tells the keypad digit from the other only by a
    // modifier, and the lookup returns a key alone. Return and the keypad's Enter are different
    // keys in Qt, so their labels lead to different results.
    const std::pair<const char*, Qt::Key> lookups[] = {
        {"TAB", Qt::Key_Tab},
        {"ENTER", Qt::Key_Return},
        {"NUMPAD ENTER", Qt::Key_Enter},
        {"ARROW UP", Qt::Key_Up},
        {"PAGE DOWN", Qt::Key_PageDown},
        {"F5", Qt::Key_F5},
        {"=", Qt::Key_Equal},
        {"-", Qt::Key_Minus},
        {"NUMPAD 1", Qt::Key_1},
        {"SHIFT", Qt::Key_Shift},
        {"Z", Qt::Key_Z},
    };
    for (const auto& [label, key] : lookups) {
        EXPECT_EQ(keyOfUpperLabel(QString::fromUtf8(label)), std::optional(key)) << label;
    }
    // The label as keyLabel() returns it, "Tab", does not find its key again. A caller has to
    // convert it to upper case first.
    EXPECT_EQ(keyOfUpperLabel("Tab"), std::nullopt) << "labels are compared upper-cased";
    EXPECT_EQ(keyOfUpperLabel(""), std::nullopt);
}

// Reuses the set-up of the bindings tests for its configs and logic pointers; the bindings
// themselves play no part here.
class FontFamily : public ShortcutBindings {
protected:
    // Stores the choice among these options, then loads the family.
    QString familyFor(const QStringList& optionNames, int64_t position) {
        // The settings have to be loaded before one of them is changed, so that the change is not
        // made ahead of the load.
        waitUntil([&] { return !configs->state().configs.isEmpty(); });
        ConfigOptions options;
        // The options are numbered from 1, so that a position of 3 stands for the third name in
        // the list.
        for (qsizetype i = 0; i < optionNames.size(); ++i) {
            options.append(std::make_shared<ConfigOption>(i + 1, optionNames[i], optionNames[i]));
        }
        // The loaded item is changed in place and saved as a whole, so the options and the choice
        // among them are stored together.
        auto item = runTask(configs->loadConfig(QStringLiteral("font_family_term")));
        item->options = options;
        item->value = position;
        runTask(configs->saveConfig(item));
        // Loads the family explicitly and waits for it, so the value returned does not depend on
        // the terminal noticing the saved setting by itself.
        runTask(logic->loadFontFamilyTerm());
        return logic->state->termFontFamily.get();
    }
};

// Only the first dot separates: "4.Font 2.5 Pro" gives "Font 2.5 Pro", with its second dot kept.
// The first option is the exception to the rule in the name: "1.默认" gives an empty family, not
// "默认".
TEST_F(FontFamily, IsEverythingAfterTheFirstDotOfTheChosenOption) {
    const QStringList options{"1.默认", "2.Alibaba", "3.DejaVu Sans Mono", "4.Font 2.5 Pro"};
    // A value that no option can produce. Without it, the empty family expected next could just be
    // the state's initial value.
    logic->state->termFontFamily.set("before");
    EXPECT_EQ(familyFor(options, 1), "");
    EXPECT_EQ(familyFor(options, 3), "DejaVu Sans Mono");
    EXPECT_EQ(familyFor(options, 4), "Font 2.5 Pro");
    // Position 5 among four options matches none. The load throws before it touches the family,
    // which the next line confirms.
    EXPECT_THROW(familyFor(options, 5), std::runtime_error);
    EXPECT_EQ(logic->state->termFontFamily.get(), "Font 2.5 Pro") << "a bad choice changes nothing";
}

}  // namespace
