// Every key of the default keytab, and the letters of the Control and Alt handlers, with
// the eight modifier combinations in both screens, with and without the keypad mode and
// the new-line mode. The expected sequences are read off the default keytab by hand.

#include "vantle/terminal_input_handler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>

namespace vantle {
namespace {

using namespace std::string_view_literals;
using K = TerminalKey;
using Expected = std::optional<std::u32string_view>;

// The handler yields no sequence at all, which is distinct from a sequence holding a NUL. The sv
// suffix keeps that NUL as one character, where a plain pointer would end the string before it.
constexpr Expected none = std::nullopt;

// A row's condition on one mode. With any, the row holds for both values of that mode, so one row
// can stand for several mode combinations.
enum class When { any, off, on };
// These aliases let the table name a condition without its enum.
constexpr When any = When::any;
constexpr When off = When::off;
constexpr When on = When::on;

// One key under a set of modes, with its eight results. A key needs as many rows as its output has
// variants: arrowRight depends on the screen and the keypad mode and has four rows, each covering
// both values of the new-line mode. Enter depends on the new-line mode alone and has two.
struct KeyRow {
    TerminalKey key;
    When altScreen;
    When keypad;
    When newLine;
    // Modifiers: none, Shift, Alt, Shift+Alt, Control, Shift+Control, Alt+Control,
    // Shift+Alt+Control (bit 0 Shift, bit 1 Alt, bit 2 Control).
    std::array<Expected, 8> expected;
};

// clang-format off
const KeyRow kRows[] = {
    {K::escape, any, any, any, {U"\033"sv, U"\033"sv, U"\033"sv, U"\033"sv, U"\033"sv, U"\033"sv, U"\033"sv, U"\033"sv}},
    {K::tab, any, any, any, {U"\t"sv, U"\033[Z"sv, U"\t"sv, U"\033[Z"sv, U"\t"sv, U"\033[Z"sv, U"\t"sv, U"\033[Z"sv}},
    {K::backspace, any, any, any, {U"\177"sv, U"\177"sv, U"\027"sv, U"\027"sv, U"\b"sv, U"\b"sv, U"\027"sv, U"\027"sv}},
    {K::enter, any, any, off, {U"\r"sv, U"\r"sv, U"\r"sv, U"\r"sv, U"\r"sv, U"\r"sv, U"\r"sv, U"\r"sv}},
    {K::enter, any, any, on, {U"\r\n"sv, U"\r\n"sv, U"\r\n"sv, U"\r\n"sv, U"\r\n"sv, U"\r\n"sv, U"\r\n"sv, U"\r\n"sv}},
    {K::numpadEnter, any, any, off, {U"\r"sv, U"\r"sv, U"\r"sv, U"\r"sv, U"\r"sv, U"\r"sv, U"\r"sv, U"\r"sv}},
    {K::numpadEnter, any, any, on, {U"\r\n"sv, U"\r\n"sv, U"\r\n"sv, U"\r\n"sv, U"\r\n"sv, U"\r\n"sv, U"\r\n"sv, U"\r\n"sv}},

    {K::arrowUp, any, off, any, {U"\033[A"sv, U"\033[1;5A"sv, U"\033[1;5A"sv, U"\033[1;5A"sv, U"\033[1;5A"sv, U"\033[1;5A"sv, U"\033[1;5A"sv, U"\033[1;5A"sv}},
    {K::arrowUp, any, on, any, {U"\033OA"sv, U"\033[1;5A"sv, U"\033[1;5A"sv, U"\033[1;5A"sv, U"\033[1;5A"sv, U"\033[1;5A"sv, U"\033[1;5A"sv, U"\033[1;5A"sv}},
    {K::arrowDown, any, off, any, {U"\033[B"sv, U"\033[1;5B"sv, U"\033[1;5B"sv, U"\033[1;5B"sv, U"\033[1;5B"sv, U"\033[1;5B"sv, U"\033[1;5B"sv, U"\033[1;5B"sv}},
    {K::arrowDown, any, on, any, {U"\033OB"sv, U"\033[1;5B"sv, U"\033[1;5B"sv, U"\033[1;5B"sv, U"\033[1;5B"sv, U"\033[1;5B"sv, U"\033[1;5B"sv, U"\033[1;5B"sv}},
    {K::arrowRight, off, off, any, {U"\033[C"sv, none, U"\033[1;5C"sv, none, U"\033[1;5C"sv, none, none, none}},
    {K::arrowRight, off, on, any, {U"\033OC"sv, none, U"\033[1;5C"sv, none, U"\033[1;5C"sv, none, none, none}},
    {K::arrowRight, on, off, any, {U"\033[C"sv, U"\033[1;2C"sv, U"\033[1;5C"sv, U"\033[1;4C"sv, U"\033[1;5C"sv, U"\033[1;6C"sv, none, U"\033[1;8C"sv}},
    {K::arrowRight, on, on, any, {U"\033OC"sv, U"\033[1;2C"sv, U"\033[1;5C"sv, U"\033[1;4C"sv, U"\033[1;5C"sv, U"\033[1;6C"sv, none, U"\033[1;8C"sv}},
    {K::arrowLeft, off, off, any, {U"\033[D"sv, none, U"\033[1;5D"sv, none, U"\033[1;5D"sv, none, none, none}},
    {K::arrowLeft, off, on, any, {U"\033OD"sv, none, U"\033[1;5D"sv, none, U"\033[1;5D"sv, none, none, none}},
    {K::arrowLeft, on, off, any, {U"\033[D"sv, U"\033[1;2D"sv, U"\033[1;5D"sv, U"\033[1;4D"sv, U"\033[1;5D"sv, U"\033[1;6D"sv, none, U"\033[1;8D"sv}},
    {K::arrowLeft, on, on, any, {U"\033OD"sv, U"\033[1;2D"sv, U"\033[1;5D"sv, U"\033[1;4D"sv, U"\033[1;5D"sv, U"\033[1;6D"sv, none, U"\033[1;8D"sv}},

    {K::home, any, off, any, {U"\033[H"sv, U"\033[1;2H"sv, U"\033[1;3H"sv, U"\033[1;4H"sv, U"\033[1;5H"sv, U"\033[1;6H"sv, U"\033[1;7H"sv, U"\033[1;8H"sv}},
    {K::home, any, on, any, {U"\033OH"sv, U"\033[1;2H"sv, U"\033[1;3H"sv, U"\033[1;4H"sv, U"\033[1;5H"sv, U"\033[1;6H"sv, U"\033[1;7H"sv, U"\033[1;8H"sv}},
    {K::end, any, off, any, {U"\033[F"sv, U"\033[1;2F"sv, U"\033[1;3F"sv, U"\033[1;4F"sv, U"\033[1;5F"sv, U"\033[1;6F"sv, U"\033[1;7F"sv, U"\033[1;8F"sv}},
    {K::end, any, on, any, {U"\033OF"sv, U"\033[1;2F"sv, U"\033[1;3F"sv, U"\033[1;4F"sv, U"\033[1;5F"sv, U"\033[1;6F"sv, U"\033[1;7F"sv, U"\033[1;8F"sv}},
    {K::insert, any, any, any, {U"\033[2~"sv, U"\033[2;2~"sv, U"\033[2;3~"sv, U"\033[2;4~"sv, U"\033[2;5~"sv, U"\033[2;6~"sv, U"\033[2;7~"sv, U"\033[2;8~"sv}},
    {K::deleteKey, any, any, any, {U"\033[3~"sv, U"\033[3;2~"sv, U"\033[3;3~"sv, U"\033[3;4~"sv, U"\033[3;5~"sv, U"\033[3;6~"sv, U"\033[3;7~"sv, U"\033[3;8~"sv}},
    {K::pageUp, any, any, any, {U"\033[5~"sv, U"\033[5;2~"sv, U"\033[5;3~"sv, U"\033[5;4~"sv, U"\033[5;5~"sv, U"\033[5;6~"sv, U"\033[5;7~"sv, U"\033[5;8~"sv}},
    {K::pageDown, any, any, any, {U"\033[6~"sv, U"\033[6;2~"sv, U"\033[6;3~"sv, U"\033[6;4~"sv, U"\033[6;5~"sv, U"\033[6;6~"sv, U"\033[6;7~"sv, U"\033[6;8~"sv}},

    {K::f1, any, any, any, {U"\033OP"sv, U"\033O2P"sv, U"\033O3P"sv, U"\033O4P"sv, U"\033O5P"sv, U"\033O6P"sv, U"\033O7P"sv, U"\033O8P"sv}},
    {K::f2, any, any, any, {U"\033OQ"sv, U"\033O2Q"sv, U"\033O3Q"sv, U"\033O4Q"sv, U"\033O5Q"sv, U"\033O6Q"sv, U"\033O7Q"sv, U"\033O8Q"sv}},
    {K::f3, any, any, any, {U"\033OR"sv, U"\033O2R"sv, U"\033O3R"sv, U"\033O4R"sv, U"\033O5R"sv, U"\033O6R"sv, U"\033O7R"sv, U"\033O8R"sv}},
    {K::f4, any, any, any, {U"\033OS"sv, U"\033O2S"sv, U"\033O3S"sv, U"\033O4S"sv, U"\033O5S"sv, U"\033O6S"sv, U"\033O7S"sv, U"\033O8S"sv}},
    {K::f5, any, any, any, {U"\033[15~"sv, U"\033[15;2~"sv, U"\033[15;3~"sv, U"\033[15;4~"sv, U"\033[15;5~"sv, U"\033[15;6~"sv, U"\033[15;7~"sv, U"\033[15;8~"sv}},
    {K::f6, any, any, any, {U"\033[17~"sv, U"\033[17;2~"sv, U"\033[17;3~"sv, U"\033[17;4~"sv, U"\033[17;5~"sv, U"\033[17;6~"sv, U"\033[17;7~"sv, U"\033[17;8~"sv}},
    {K::f7, any, any, any, {U"\033[18~"sv, U"\033[18;2~"sv, U"\033[18;3~"sv, U"\033[18;4~"sv, U"\033[18;5~"sv, U"\033[18;6~"sv, U"\033[18;7~"sv, U"\033[18;8~"sv}},
    {K::f8, any, any, any, {U"\033[19~"sv, U"\033[19;2~"sv, U"\033[19;3~"sv, U"\033[19;4~"sv, U"\033[19;5~"sv, U"\033[19;6~"sv, U"\033[19;7~"sv, U"\033[19;8~"sv}},
    {K::f9, any, any, any, {U"\033[20~"sv, U"\033[20;2~"sv, U"\033[20;3~"sv, U"\033[20;4~"sv, U"\033[20;5~"sv, U"\033[20;6~"sv, U"\033[20;7~"sv, U"\033[20;8~"sv}},
    {K::f10, any, any, any, {U"\033[21~"sv, U"\033[21;2~"sv, U"\033[21;3~"sv, U"\033[21;4~"sv, U"\033[21;5~"sv, U"\033[21;6~"sv, U"\033[21;7~"sv, U"\033[21;8~"sv}},
    {K::f11, any, any, any, {U"\033[23~"sv, U"\033[23;2~"sv, U"\033[23;3~"sv, U"\033[23;4~"sv, U"\033[23;5~"sv, U"\033[23;6~"sv, U"\033[23;7~"sv, U"\033[23;8~"sv}},
    {K::f12, any, any, any, {U"\033[24~"sv, U"\033[24;2~"sv, U"\033[24;3~"sv, U"\033[24;4~"sv, U"\033[24;5~"sv, U"\033[24;6~"sv, U"\033[24;7~"sv, U"\033[24;8~"sv}},

    {K::space, any, any, any, {none, none, none, none, U"\0"sv, U"\0"sv, U"\0"sv, U"\0"sv}},
    {K::keyA, any, any, any, {none, none, U"\033A"sv, none, U"\001"sv, none, none, none}},
    {K::keyB, any, any, any, {none, none, U"\033B"sv, none, U"\002"sv, none, none, none}},
    {K::keyM, any, any, any, {none, none, U"\033M"sv, none, U"\r"sv, none, none, none}},
    {K::keyZ, any, any, any, {none, none, U"\033Z"sv, none, U"\032"sv, none, none, none}},
    // Named in the keytab's key names but given no definition, or not named at all.
    {K::pause, any, any, any, {none, none, none, none, none, none, none, none}},
    {K::f13, any, any, any, {none, none, none, none, none, none, none, none}},
    {K::digit1, any, any, any, {none, none, none, none, none, none, none, none}},
    {K::meta, any, any, any, {none, none, none, none, none, none, none, none}},
};
// clang-format on

bool applies(When when, bool value) {
    // Away from any, the row matches when its wish equals the value: off with false compares false
    // to false and holds, off with true does not.
    return when == any || (when == on) == value;
}

// ESC as \E and other control characters as \xHH, so that a failure reads like the keytab.
std::string visible(const std::optional<std::u32string>& text) {
    // No sequence gets a word of its own, so it cannot be confused with an empty string in the
    // comparison.
    if (!text) {
        return "none";
    }
    std::string out;
    for (const char32_t c : *text) {
        // Escape is itself below 0x20, so it has to be tested before the range of control
        // characters, or it would print as \x1b.
        if (c == 0x1b) {
            out += "\\E";
        } else if (c < 0x20 || c == 0x7f) {
            // A backslash, an x, two digits and the ending zero take five bytes, which fits for
            // the values that reach this branch.
            char hex[8];
            // Two padded digits keep NUL visible as \x00 and turn a carriage return into \x0d. The
            // cast gives the format the unsigned type it expects.
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(c));
            out += hex;
        } else {
            // The characters of the table that arrive here are printable ASCII, so narrowing them
            // to one byte loses nothing.
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Names the failing event in a message, with the modifiers first and the active modes after them.
// Modes that are off are left out, so a bare key name means no modifier and no mode.
std::string describe(const TerminalKeyboardEvent& event) {
    const TerminalModifiers& m = event.modifiers;
    return toString(event.key) + (m.shift ? " +Shift" : "") + (m.alt ? " +Alt" : "") +
           (m.ctrl ? " +Control" : "") + (event.modes.altBuffer ? ", alternate screen" : "") +
           (event.modes.appKeypad ? ", keypad mode" : "") +
           (event.modes.newLine ? ", new-line mode" : "");
}

// Walks the table row by row, tries the eight mode combinations on each and feeds the handler
// those the row applies to, with eight modifier sets each. A fully covered key is thus checked
// with 64 events.
TEST(DefaultKeyInput, EncodesEveryKeyWithEveryModifierInEveryMode) {
    // Counts per key how many mode combinations its rows accepted. An entry starts at zero on
    // first use, so only keys with a matching row appear in it.
    std::map<TerminalKey, int> modeCombinationsSeen;
    for (const KeyRow& row : kRows) {
        for (const bool altScreen : {false, true}) {
            for (const bool keypad : {false, true}) {
                for (const bool newLine : {false, true}) {
                    // All three conditions must hold. The enter row for new-line mode off passes
                    // for four of the eight combinations, and its partner for the other four.
                    if (!applies(row.altScreen, altScreen) || !applies(row.keypad, keypad) ||
                        !applies(row.newLine, newLine)) {
                        continue;
                    }
                    // Counted before the modifier loop, so that the total is one of mode
                    // combinations and not of events.
                    ++modeCombinationsSeen[row.key];
                    // The number is both a set of modifier bits and the index into the row, so 5
                    // means Shift and Control and reads the sixth entry.
                    for (int pressed = 0; pressed < 8; ++pressed) {
                        // A new event each time keeps modifiers and modes from carrying over.
                        TerminalKeyboardEvent event;
                        event.key = row.key;
                        // The fields are filled in the order Shift, Control, Alt, while the bits
                        // run Shift, Alt, Control. That is why 4 is tested before 2; putting them
                        // in numeric order would swap Alt and Control.
                        event.modifiers = {(pressed & 1) != 0, (pressed & 4) != 0,
                                           (pressed & 2) != 0};
                        // The terminal's keypad flag switches the cursor keys as well.
                        event.modes = {altScreen, keypad, keypad, newLine};
                        // From home to f12 a modified key carries the index plus one as its
                        // parameter, so Shift gives 2 and all three give 8. The arrows differ: up
                        // and down send 5 for every modifier, and left and right send 5 for Alt
                        // alone.
                        const auto& expected = row.expected[pressed];
                        // Both sides are made visible first, so a mismatch prints readable text
                        // instead of raw control characters. A failed expectation does not stop
                        // the loops, and one run lists all the wrong entries.
                        EXPECT_EQ(visible(defaultInputHandler()->call(event)),
                                  visible(expected ? std::optional<std::u32string>(*expected)
                                                   : std::nullopt))
                            << describe(event);
                    }
                }
            }
        }
    }
    // Guards the table rather than the handler. Without it, a forgotten row would only mean fewer
    // checks and the test would still pass. Fewer than 8 means a gap, more than 8 means rows that
    // overlap: arrowUp has two rows of four combinations each.
    for (const auto& [key, seen] : modeCombinationsSeen) {
        EXPECT_EQ(seen, 8) << toString(key) << ": the rows must cover each mode combination once";
    }
}

}  // namespace
}  // namespace vantle
