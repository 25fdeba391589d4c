/*
 * Holds the built-in key table as text and turns it into a Keytab the first time one is asked for.
 * A key line gives a key, its conditions (+ for set, - for not set) and, after the colon, a quoted
 * string or the name of a scroll command. Where conditions overlap, the place of a line decides:
 * Alt+Backspace without Control fits both the +Alt and the -Control line and yields "\x17" because
 * +Alt stands first. A new line therefore has to go above any broader line for the same key. The
 * compiler sees only a string here, so a mistake in the table shows up no earlier than in parse().
 */
#include "vantle/keytab.h"

namespace vantle {
namespace {

// The table every terminal uses. Order matters: the first matching line wins.
constexpr std::string_view kDefaultKeytab = R"keytab(
keyboard "default"

# Escape, Tab and the line keys
key Escape : "\E"
key Tab -Shift : "\t"
key Tab +Shift+Ansi : "\E[Z"
key Tab +Shift-Ansi : "\t"
key Backtab +Ansi : "\E[Z"
key Backtab -Ansi : "\t"
key Return -Shift-NewLine : "\r"
key Return -Shift+NewLine : "\r\n"
key Return +Shift : "\EOM"
key Backspace +Alt : "\x17"
key Backspace -Control : "\x7f"
key Backspace +Control : "\b"

# Arrows in VT52 mode
key Up -Shift-Ansi : "\EA"
key Down -Shift-Ansi : "\EB"
key Right -Shift-Ansi : "\EC"
key Left -Shift-Ansi : "\ED"

# Arrows without modifiers, in application and normal cursor mode
key Up -Shift-AnyMod+Ansi+AppCuKeys : "\EOA"
key Down -Shift-AnyMod+Ansi+AppCuKeys : "\EOB"
key Right -Shift-AnyMod+Ansi+AppCuKeys : "\EOC"
key Left -Shift-AnyMod+Ansi+AppCuKeys : "\EOD"
key Up -Shift-AnyMod+Ansi-AppCuKeys : "\E[A"
key Down -Shift-AnyMod+Ansi-AppCuKeys : "\E[B"
key Right -Shift-AnyMod+Ansi-AppCuKeys : "\E[C"
key Left -Shift-AnyMod+Ansi-AppCuKeys : "\E[D"

# Arrows with modifiers
key Up -Shift+AnyMod+Ansi : "\E[1;5A"
key Down -Shift+AnyMod+Ansi : "\E[1;5B"
key Right -Shift-Alt+Control+Ansi : "\E[1;5C"
key Left -Shift-Alt+Control+Ansi : "\E[1;5D"
key Right -Shift+Alt-Control+Ansi-Mac : "\E[1;5C"
key Left -Shift+Alt-Control+Ansi-Mac : "\E[1;5D"
key Right -Shift+Alt-Control+Ansi+Mac : "\Ef"
key Left -Shift+Alt-Control+Ansi+Mac : "\Eb"
key Up +Shift+AppScreen : "\E[1;*A"
key Down +Shift+AppScreen : "\E[1;*B"
key Left +Shift+AppScreen : "\E[1;*D"
key Right +Shift+AppScreen : "\E[1;*C"

# Keypad keys
key Up -Shift+Ansi+AppCuKeys+KeyPad : "\EOA"
key Down -Shift+Ansi+AppCuKeys+KeyPad : "\EOB"
key Right -Shift+Ansi+AppCuKeys+KeyPad : "\EOC"
key Left -Shift+Ansi+AppCuKeys+KeyPad : "\EOD"
key Up -Shift+Ansi-AppCuKeys+KeyPad : "\E[A"
key Down -Shift+Ansi-AppCuKeys+KeyPad : "\E[B"
key Right -Shift+Ansi-AppCuKeys+KeyPad : "\E[C"
key Left -Shift+Ansi-AppCuKeys+KeyPad : "\E[D"
key Home +AppCuKeys+KeyPad : "\EOH"
key End +AppCuKeys+KeyPad : "\EOF"
key Home -AppCuKeys+KeyPad : "\E[H"
key End -AppCuKeys+KeyPad : "\E[F"
key Insert +KeyPad : "\E[2~"
key Delete +KeyPad : "\E[3~"
key PgUp -Shift+KeyPad : "\E[5~"
key PgDown -Shift+KeyPad : "\E[6~"
key Clear +KeyPad : "\E[E"

# Enter
key Enter +NewLine : "\r\n"
key Enter -NewLine : "\r"
key NumEnter +NewLine : "\r\n"
key NumEnter -NewLine : "\r"

# Editing keys; * stands for the modifier code
key Home -AnyMod-AppCuKeys : "\E[H"
key End -AnyMod-AppCuKeys : "\E[F"
key Home -AnyMod+AppCuKeys : "\EOH"
key End -AnyMod+AppCuKeys : "\EOF"
key Home +AnyMod : "\E[1;*H"
key End +AnyMod : "\E[1;*F"
key Insert -AnyMod : "\E[2~"
key Delete -AnyMod : "\E[3~"
key Insert +AnyMod : "\E[2;*~"
key Delete +AnyMod : "\E[3;*~"
key PgUp -Shift-AnyMod : "\E[5~"
key PgDown -Shift-AnyMod : "\E[6~"
key PgUp -Shift+AnyMod : "\E[5;*~"
key PgDown -Shift+AnyMod : "\E[6;*~"

# Function keys
key F1 -AnyMod : "\EOP"
key F2 -AnyMod : "\EOQ"
key F3 -AnyMod : "\EOR"
key F4 -AnyMod : "\EOS"
key F5 -AnyMod : "\E[15~"
key F6 -AnyMod : "\E[17~"
key F7 -AnyMod : "\E[18~"
key F8 -AnyMod : "\E[19~"
key F9 -AnyMod : "\E[20~"
key F10 -AnyMod : "\E[21~"
key F11 -AnyMod : "\E[23~"
key F12 -AnyMod : "\E[24~"
key F1 +AnyMod : "\EO*P"
key F2 +AnyMod : "\EO*Q"
key F3 +AnyMod : "\EO*R"
key F4 +AnyMod : "\EO*S"
key F5 +AnyMod : "\E[15;*~"
key F6 +AnyMod : "\E[17;*~"
key F7 +AnyMod : "\E[18;*~"
key F8 +AnyMod : "\E[19;*~"
key F9 +AnyMod : "\E[20;*~"
key F10 +AnyMod : "\E[21;*~"
key F11 +AnyMod : "\E[23;*~"
key F12 +AnyMod : "\E[24;*~"

key Space +Control : "\x00"

# Scrolling the main screen; the lines above already take Shift with these keys
key Up +Shift-AppScreen : scrollLineUp
key PgUp +Shift-AppScreen : scrollPageUp
key Home +Shift-AppScreen : scrollUpToTop
key Down +Shift-AppScreen : scrollLineDown
key PgDown +Shift-AppScreen : scrollPageDown
key End +Shift-AppScreen : scrollDownToBottom
)keytab";

}  // namespace

// Every call returns a reference to the same const object, so callers share one table and none of
// them owns it. It lives until static destruction at program exit, and code that runs after that
// must not use the reference.
const Keytab& Keytab::defaultKeytab() {
    // The first call runs parse() and later calls skip it; the language makes this initialization
    // safe when several threads arrive together. The raw string keeps backslashes as written, so
    // "\x00" in the Space line is four characters here and not a NUL, which would end the
    // string_view early and cut off the scroll lines after it.
    static const Keytab keytab = parse(kDefaultKeytab);
    return keytab;
}

}  // namespace vantle
