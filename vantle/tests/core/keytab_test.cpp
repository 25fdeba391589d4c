/*
 * Checks the way from keytab text to the characters a key press sends. Keytab::parse turns text
 * into ordered records, each with a key, optional conditions and an action, and find picks a
 * record for a key and a set of flags. KeytabInputHandler does the same for a keyboard event and
 * answers with text or with nothing, and CascadeInputHandler asks several handlers in turn. The
 * built-in table is compared record by record through its printed form, so both its order and its
 * wording are fixed here.
 */
#include "vantle/keytab.h"
#include "vantle/keytab_error.h"
#include "vantle/terminal_input_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace vantle {
namespace {

using namespace std::string_view_literals;
using K = TerminalKey;

TEST(KeytabParse, ReadsNamesConditionsActionsAndSkipsCommentsAndOtherLines) {
    // The text mixes line endings, a tab indent, trailing blanks and a definition without spaces
    // around "+" and ":". The blank line and the line that starts with neither keyword vanish
    // without an error, which leaves three records.
    const Keytab keytab = Keytab::parse(
        "  # a comment\r\n"
        "keyboard \"test board\"   # after the name\r\n"
        "\n"
        "not a definition, skipped\n"
        "key Tab +Shift -Shift : \"x#y\"\n"
        "key PgDown+Control:\"\\E[6;*~\"\n"
        "\tkey F2 -AnyMod : scrollLineUp   \n");
    ASSERT_EQ(keytab.name, "test board");
    ASSERT_EQ(keytab.records.size(), 3u);

    // A "#" starts a comment even inside quotes, and a later condition replaces an earlier.
    const KeytabRecord& tab = keytab.records[0];
    EXPECT_EQ(tab.keyName, "Tab");
    EXPECT_EQ(tab.key, K::tab);
    // A condition has three states: true for "+", false for "-" and no value when the record does
    // not mention it. Here -Shift came last, so false stands.
    EXPECT_EQ(tab.condition(KeytabMode::shift), false);
    EXPECT_EQ(tab.action.type, KeytabActionType::input);
    EXPECT_EQ(tab.action.value, "x");

    const KeytabRecord& pageDown = keytab.records[1];
    EXPECT_EQ(pageDown.key, K::pageDown);
    EXPECT_EQ(pageDown.condition(KeytabMode::control), true);
    EXPECT_EQ(pageDown.condition(KeytabMode::shift), std::nullopt);
    // Parsing keeps the escapes and the star as written. Resolving them is a separate step, so
    // this value still starts with a backslash and an E, not with the escape character.
    EXPECT_EQ(pageDown.action.value, "\\E[6;*~");

    const KeytabRecord& f2 = keytab.records[2];
    EXPECT_EQ(f2.condition(KeytabMode::anyMod), false);
    // The missing quotes make this an operation: a quoted action is text to send, a bare word is a
    // shortcut name.
    EXPECT_EQ(f2.action.type, KeytabActionType::shortcut);
    EXPECT_EQ(f2.action.value, "scrollLineUp");

    // Printing normalizes the text: the "key" word, comments and extra blanks are gone, and the
    // replaced +Shift does not come back.
    EXPECT_EQ(toString(keytab),
              "keyboard \"test board\"\n"
              "Tab -Shift : \"x\"\n"
              "PgDown +Control : \"\\E[6;*~\"\n"
              "F2 -AnyMod : scrollLineUp\n");
}

struct BadKeytab {
    const char* name;
    std::string_view source;
    bool tokenizing;  // TokenizeError, else ParseError
    int line;
    std::string_view message;
};

TEST(KeytabParse, RefusesTheWholeTextAtTheFirstBadLineAndNamesIt) {
    const BadKeytab cases[] = {
        {"no colon", "key Tab -Shift \"\\t\"", true, 1,
         "keytab line 1: expected \":\" after the key name and its conditions, found \"\"\\t\"\""},
        {"no colon after a good line", "key Tab : \"\\t\"\n\nkey Up -AnyMod", true, 3,
         "keytab line 3: expected \":\" after the key name and its conditions, found the end of "
         "the line"},
        {"keyboard name not quoted", "keyboard default", true, 1,
         "keytab line 1: expected a text in double quotes, found \"default\""},
        {"unknown key name", "keyboard \"x\"\nkey Tab : \"\\t\"\nkey Foo : \"x\"", false, 3,
         "keytab line 3: unknown key name \"Foo\""},
        {"missing key name", "key : \"x\"", false, 1, "keytab line 1: unknown key name \"\""},
        {"unknown condition", "key Tab +Shft : \"x\"", false, 1,
         "keytab line 1: unknown condition \"Shft\""},
        {"condition words are case sensitive", "key Tab -shift : \"x\"", false, 1,
         "keytab line 1: unknown condition \"shift\""},
        {"sign without a word", "key Tab + : \"x\"", false, 1,
         "keytab line 1: unknown condition \"\""},
    };
    for (const BadKeytab& c : cases) {
        try {
            Keytab::parse(c.source);
            ADD_FAILURE() << c.name << ": parsed";
        } catch (const TokenizeError& error) {
            EXPECT_TRUE(c.tokenizing) << c.name << ": " << error.what();
            EXPECT_EQ(error.line(), c.line) << c.name;
            // Wrapping what() in a view compares the characters; two plain char pointers would be
            // compared by address.
            EXPECT_EQ(std::string_view(error.what()), c.message) << c.name;
        } catch (const ParseError& error) {
            EXPECT_FALSE(c.tokenizing) << c.name << ": " << error.what();
            EXPECT_EQ(error.line(), c.line) << c.name;
            EXPECT_EQ(std::string_view(error.what()), c.message) << c.name;
        }
    }
}

TEST(KeytabUnescape, ResolvesEachEscapeInPassOrder) {
    const struct {
        std::string_view escaped;
        // The sv suffix keeps the length of the literal, so the null made by \x00 is compared as a
        // third character instead of ending the text.
        std::u32string_view expected;
    } cases[] = {
        {"\\E[A", U"\033[A"sv},
        {"\\t\\r\\n\\b", U"\t\r\n\b"sv},
        {"\\\"", U"\""sv},
        {"\\x41\\x7f\\x00", U"A\177\0"sv},
        {"\\xe9", U"\u00e9"sv},           // a character code, not a byte
        {"\u00e9\\E", U"\u00e9\033"sv},   // the text is UTF-8
        {"\\\\E", U"\\\033"sv},           // \E is resolved before \\ .
        {"\\\\t", U"\t"sv},               // \\ becomes \, which the \t pass then reads
        {"\\x5c\\x45", U"\\E"sv},         // the hex pass is the last one
        {"\\x4g \\x4", U"\\x4g \\x4"sv},  // two hex digits or nothing
        {"\\q*", U"\\q*"sv},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keytabUnescape(c.escaped), c.expected) << c.escaped;
    }
}

TEST(DefaultKeytab, HoldsTheRecordsInTheirOrder) {
    const Keytab& keytab = Keytab::defaultKeytab();
    // Stops the test on a short table, because the loop below indexes up to record 102 without a
    // check of its own.
    ASSERT_EQ(keytab.records.size(), 102u);
    EXPECT_EQ(keytab.name, "default");
    // Record numbers count from 1; conditions print in the order Alt, Control, Shift, AnyMod,
    // Ansi, AppScreen, KeyPad, AppCuKeys, AppKeyPad, NewLine, Mac.
    const struct {
        size_t number;
        std::string_view printed;
    } records[] = {
        {1, "Escape  : \"\\E\""},
        {5, "Backtab +Ansi : \"\\E[Z\""},
        {9, "Return +Shift : \"\\EOM\""},
        {16, "Left -Shift-Ansi : \"\\ED\""},
        {29, "Right +Alt-Control-Shift+Ansi-Mac : \"\\E[1;5C\""},
        {32, "Left +Alt-Control-Shift+Ansi+Mac : \"\\Eb\""},
        {35, "Left +Shift+AppScreen : \"\\E[1;*D\""},
        {44, "Left -Shift+Ansi+KeyPad-AppCuKeys : \"\\E[D\""},
        {53, "Clear +KeyPad : \"\\E[E\""},
        {56, "NumEnter +NewLine : \"\\r\\n\""},
        {96, "Space +Control : \"\\x00\""},
        {97, "Up +Shift-AppScreen : scrollLineUp"},
        {102, "End +Shift-AppScreen : scrollDownToBottom"},
    };
    for (const auto& r : records) {
        // Conditions are printed without blanks between them. A record with none leaves that place
        // empty, which explains the two blanks after Escape.
        EXPECT_EQ(toString(keytab.records[r.number - 1]), r.printed) << "record " << r.number;
    }
}

// The terminal never looks up with these values, but the records are there for a lookup
// that does: VT52 mode, a Mac console, keys from the keypad, and the keys that no event
// carries.
TEST(DefaultKeytab, FindsTheRowsThatOnlyOtherLookupsReach) {
    const struct {
        const char* name;
        TerminalKey key;
        // Flags that a row does not name keep the defaults of KeytabLookup, so each row states
        // only what differs from them.
        KeytabLookup lookup;
        std::string_view value;
    } cases[] = {
        {"VT52 Up", K::arrowUp, {.ansi = false}, "\\EA"},
        {"VT52 Shift+Tab", K::tab, {.shift = true, .ansi = false}, "\\t"},
        {"Mac Alt+Left", K::arrowLeft, {.alt = true, .mac = true}, "\\Eb"},
        {"keypad Home", K::home, {.keyPad = true, .appCuKeys = true}, "\\EOH"},
        {"keypad Shift+Up", K::arrowUp, {.shift = true, .keyPad = true}, "\\E[1;5A"},
        {"keypad Clear", K::numpadClear, {.keyPad = true}, "\\E[E"},
        {"Shift+Return", K::returnKey, {.shift = true}, "\\EOM"},
        {"Return in new-line mode", K::returnKey, {.newLine = true}, "\\r\\n"},
        {"Backtab", K::backtab, {}, "\\E[Z"},
    };
    for (const auto& c : cases) {
        const KeytabRecord* record = Keytab::defaultKeytab().find(c.key, c.lookup);
        // A failed find returns null, and the assertion ends the test before the record is read.
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(record->action.value, c.value) << c.name;
    }
    // The same key is found above with keyPad set. Record 53 requires +KeyPad, so a default lookup
    // gets nothing.
    EXPECT_EQ(Keytab::defaultKeytab().find(K::numpadClear, {}), nullptr);
}

// Builds an event with default modes; the mode test fills in event.modes afterwards.
TerminalKeyboardEvent press(TerminalKey key, TerminalModifiers modifiers = {}) {
    TerminalKeyboardEvent event;
    event.key = key;
    event.modifiers = modifiers;
    return event;
}

// The codes follow the xterm scheme: 1, plus 1 for Shift, 2 for Alt and 4 for Control. Control
// alone gives 5, Shift with Alt 4, and all three 8. Without a modifier the stars are sent as they
// stand.
TEST(KeytabInputHandler, WritesTheModifierCodeForEveryStarOnlyWhenAModifierIsPressed) {
    const KeytabInputHandler handler(Keytab::parse("key F1 : \"a*b*\""));
    EXPECT_EQ(handler.call(press(K::f1)), U"a*b*");
    EXPECT_EQ(handler.call(press(K::f1, {.ctrl = true})), U"a5b5");
    EXPECT_EQ(handler.call(press(K::f1, {.shift = true, .alt = true})), U"a4b4");
    EXPECT_EQ(handler.call(press(K::f1, {.shift = true, .ctrl = true, .alt = true})), U"a8b8");
}

TEST(KeytabInputHandler, ReadsEachModeConditionFromItsOwnMode) {
    const KeytabInputHandler handler(
        Keytab::parse("key F1 +AppScreen : \"screen\"\n"
                      "key F2 +AppCuKeys : \"cursor\"\n"
                      "key F3 +AppKeyPad : \"keypad\"\n"
                      "key F4 +NewLine : \"new line\"\n"));
    const struct {
        TerminalKeyModes modes;
        TerminalKey answered;
        std::u32string_view text;
    } cases[] = {
        {{.altBuffer = true}, K::f1, U"screen"},
        {{.appCursorKeys = true}, K::f2, U"cursor"},
        {{.appKeypad = true}, K::f3, U"keypad"},
        {{.newLine = true}, K::f4, U"new line"},
    };
    for (const auto& c : cases) {
        // Every mode is tried with all four keys. The twelve pairs that do not belong together
        // must give no answer, which would expose a condition wired to the wrong mode.
        for (const TerminalKey key : {K::f1, K::f2, K::f3, K::f4}) {
            TerminalKeyboardEvent event = press(key);
            event.modes = c.modes;
            const auto expected =
                key == c.answered ? std::optional<std::u32string>(c.text) : std::nullopt;
            EXPECT_EQ(handler.call(event), expected)
                << toString(key) << " for " << toString(c.answered);
        }
    }
}

TEST(CascadeInputHandler, TheFirstAnswerWinsAndAnOperationIsNoAnswer) {
    // Order matters: the keytab comes first, so its text for Control+A wins over the handler
    // behind it. Control+C has no record and falls through to the Control handler, which answers
    // 3, the letter's place in the alphabet.
    const CascadeInputHandler cascade({
        std::make_shared<const KeytabInputHandler>(Keytab::parse("key A +Control : \"own\"\n"
                                                                 "key B : scrollLineUp\n")),
        std::make_shared<const CtrlInputHandler>(),
    });
    EXPECT_EQ(cascade.call(press(K::keyA, {.ctrl = true})), U"own");
    // The record for B matches but names an operation: the Control handler answers.
    EXPECT_EQ(cascade.call(press(K::keyB, {.ctrl = true})), U"\002");
    // Without Control the second handler has nothing to say either, so the whole cascade gives no
    // answer.
    EXPECT_EQ(cascade.call(press(K::keyB)), std::nullopt);
    EXPECT_EQ(cascade.call(press(K::keyC, {.ctrl = true})), U"\003");
}

// These are the enumerator names, not the names used in keytab text, where arrowUp is written Up
// and numpadClear is written Clear.
TEST(TerminalKey, PrintsItsName) {
    EXPECT_EQ(toString(K::hyper), "TerminalKey.hyper");
    EXPECT_EQ(toString(K::arrowUp), "TerminalKey.arrowUp");
    EXPECT_EQ(toString(K::numpadClear), "TerminalKey.numpadClear");
}

}  // namespace
}  // namespace vantle
