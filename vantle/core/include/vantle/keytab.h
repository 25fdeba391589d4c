#pragma once
// A keytab: key definitions with modifier and mode conditions, looked up in order, the
// first match winning. The format is that of keytab_tokenizer.h; each condition is
// written "+Word" (must hold), "-Word" (must not hold) or left out (not tested).
//
// Guarantees: parse accepts a whole text or throws (TokenizeError, ParseError) naming the
// offending line; find is a linear scan in text order; the default keytab is parsed once,
// on first use, and shared for the life of the process.

#include "vantle/terminal_key.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantle {

// The condition words, in the order in which a record holds and prints them.
enum class KeytabMode {
    alt,
    control,
    shift,
    anyMod,  // when given, Alt, Control and Shift are not tested: some (+) or none (-)
    ansi,
    appScreen,
    keyPad,
    appCuKeys,
    appKeyPad,
    newLine,
    mac,
};
inline constexpr std::size_t kKeytabModeCount = 11;
inline constexpr std::array<std::string_view, kKeytabModeCount> kKeytabModeWords = {
    "Alt",    "Control",   "Shift",     "AnyMod",  "Ansi", "AppScreen",
    "KeyPad", "AppCuKeys", "AppKeyPad", "NewLine", "Mac"};

enum class KeytabActionType { input, shortcut };

struct KeytabAction {
    KeytabActionType type = KeytabActionType::input;
    std::string value;  // an input's text still escaped, or the operation word

    // An input's text with its escapes resolved (keytabUnescape); an operation's word.
    std::u32string unescapedValue() const;
};

struct KeytabRecord {
    std::string keyName;  // as written in the text, such as "PgUp"
    TerminalKey key = TerminalKey::escape;
    KeytabAction action;
    std::array<std::optional<bool>, kKeytabModeCount> conditions;

    std::optional<bool> condition(KeytabMode mode) const {
        return conditions[static_cast<std::size_t>(mode)];
    }
};

// What a lookup tests the conditions against. The terminal always works in ANSI mode and
// is never a Mac console, and key events carry no keypad origin.
struct KeytabLookup {
    bool alt = false;
    bool control = false;
    bool shift = false;
    bool ansi = true;
    bool appScreen = false;
    bool keyPad = false;
    bool appCuKeys = false;
    bool appKeyPad = false;
    bool newLine = false;
    bool mac = false;
};

struct Keytab {
    std::optional<std::string> name;
    std::vector<KeytabRecord> records;

    static Keytab parse(std::string_view source);
    static const Keytab& defaultKeytab();

    // The first record for `key` whose conditions all hold, or nullptr.
    const KeytabRecord* find(TerminalKey key, const KeytabLookup& lookup) const;
};

// Resolves, pass after pass in this order: \E (ESC), \\, \", \t, \r, \n, \b, then \xHH.
// Each pass sees what the earlier ones produced, so "\\E" gives a backslash and ESC, and
// "\\t" gives a tab. The text is UTF-8.
std::u32string keytabUnescape(std::string_view text);

// Print forms, for diagnostics: a record as its key name, a blank, its conditions in the
// order of KeytabMode, " : " and the action; a keytab as its keyboard line followed by
// one line per record.
std::string toString(const KeytabAction& action);
std::string toString(const KeytabRecord& record);
std::string toString(const Keytab& keytab);

}  // namespace vantle
