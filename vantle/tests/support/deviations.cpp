/*
 * Keeps a reference terminal comparable with ours where the two are known to behave differently. A
 * function that takes the current bytes returns what the reference is to be sent in place of them;
 * one that takes just the context compares the two terminals and returns bytes that bring the
 * reference to our state. In both kinds nullopt means that the case does not apply, while an empty
 * string is an answer: nothing is sent. They read the token, a snapshot of our terminal from
 * before it, and our terminal as the token left it. The two lists at the end tie the functions to
 * their names, descriptions and example inputs.
 */
#include "support/deviations.h"

#include "vantle/utf8.h"

#include <algorithm>
#include <initializer_list>

namespace vantle::test_support {
namespace {

using Kind = HostToken::Kind;

std::string number(int value) {
    return std::to_string(value);
}

bool isCsi(const HostToken& token, std::u32string_view finals) {
    // Three characters are the shortest sequence: ESC, [ and the final. Prefix and parameters are
    // not looked at, so ESC [ ? 6 h passes for the finals "hl" too, and callers that care check
    // the prefix themselves.
    return token.kind == Kind::csi && token.text.size() >= 3 &&
           finals.find(token.text.back()) != std::u32string_view::npos;
}

bool isPrivateMode(const HostToken& token, std::initializer_list<std::u32string_view> modes) {
    if (!isCsi(token, U"hl")) {
        return false;
    }
    const CsiToken csi = splitCsi(token.text);
    // One matching field is enough, since a sequence may set several modes: ESC [ ? 25 ; 1049 h
    // counts as 1049. Fields are compared as text, not as numbers.
    return csi.prefix == U'?' &&
           std::any_of(csi.fields.begin(), csi.fields.end(), [&](std::u32string_view field) {
               return std::find(modes.begin(), modes.end(), field) != modes.end();
           });
}

// Each number after a ";".
std::string parameters(std::initializer_list<int> numbers) {
    std::string out;
    for (const int value : numbers) {
        // The semicolon comes first so that the result can be appended to the 0 that sgr starts
        // with: {38, 5, 200} gives ";38;5;200".
        out.push_back(';');
        out += number(value);
    }
    return out;
}

// The digits of a CSI field, as a number.
int fieldValue(std::u32string_view field) {
    int value = 0;
    for (const char32_t c : field) {
        // The bound is tested before the multiplication, so the value ends at 999999 at most and
        // cannot overflow; further digits are ignored. An empty field gives 0.
        if (c >= U'0' && c <= U'9' && value < 100000) {
            value = value * 10 + static_cast<int>(c - U'0');
        }
    }
    return value;
}

std::string colorParameters(uint32_t word, int base) {
    // The base is 30 for the foreground and 40 for the background. With base 30, named colour 1
    // gives 31 and named colour 9 gives 30 + 60 + 9 - 8 = 91, the bright codes starting at 90.
    // Palette entry 200 gives 38;5;200, and RGB 0x102030 gives 38;2;16;32;48. Any other kind adds
    // nothing, which leaves the default colour that the leading 0 has set.
    const int value = static_cast<int>(colorValue(word));
    switch (colorKind(word)) {
        case kColorNamed:
            return parameters({value < 8 ? base + value : base + 60 + value - 8});
        case kColorPalette:
            return parameters({base + 8, 5, value});
        case kColorRgb:
            return parameters({base + 8, 2, value >> 16, value >> 8 & 0xFF, value & 0xFF});
        default:
            return "";
    }
}

// SGR that makes the reference's pen these words.
std::string sgr(uint32_t foreground, uint32_t background, uint32_t flags) {
    static constexpr std::pair<uint32_t, int> kCodes[] = {
        {kFlagBold, 1},  {kFlagFaint, 2},   {kFlagItalic, 3},    {kFlagUnderline, 4},
        {kFlagBlink, 5}, {kFlagInverse, 7}, {kFlagInvisible, 8}, {kFlagStrikethrough, 9},
    };
    // The 0 clears the reference's earlier pen, so attributes missing from the flags are off
    // afterwards. Bold with named foreground 1 and the default background becomes ESC [ 0 ; 1 ; 31
    // m.
    std::string out = "\033[0";
    for (const auto& [flag, code] : kCodes) {
        if (flags & flag) {
            out += parameters({code});
        }
    }
    return out + colorParameters(foreground, 30) + colorParameters(background, 40) + "m";
}

std::string sgr(const CursorStyle& pen) {
    return sgr(pen.foreground, pen.background, pen.flags);
}

// Puts the reference's cursor where ours is, a pending wrap included: the reference only
// waits to wrap after writing the last column, so that cell is written again as it is.
std::string cursorPlacement(const Terminal& ours) {
    const Buffer& buffer = ours.buffer();
    // In origin mode the reference counts rows from the top margin: with the cursor on row 7 and
    // the margin at row 5, both from 0, the parameter is 3. Without it, it would be 8.
    const int row = buffer.cursorY() - (ours.originMode() ? buffer.marginTop() : 0);
    std::string out = "\033[" + number(row + 1) + ";" + number(buffer.cursorX() + 1) + "H";
    const int width = ours.viewWidth();
    // A cursor column equal to the width is the pending wrap; below that, moving the cursor is
    // enough.
    if (buffer.cursorColumn() < width) {
        return out;
    }
    const BufferLine& line = buffer.currentLine();
    // When the last column is the second half of a wide character, the character itself starts one
    // column earlier, and writing it from there fills both cells. On 80 columns that is column 78,
    // sent as 79. A terminal one column wide has no earlier column.
    const int column = width > 1 && line.isPlaceholder(width - 1) ? width - 2 : width - 1;
    const char32_t c = line.codePoint(column);
    out += "\033[" + number(column + 1) + "G";
    // The cell is written in its own colours and flags so that the screen stays as it was. This
    // changes the reference's pen, which is why the result ends with the SGR of ours.
    out += sgr(line.foreground(column), line.background(column), line.flags(column));
    // An empty cell has code point 0, but some character must be printed for the reference to
    // start waiting, so it gets a space.
    out += c == 0 ? std::string(" ") : toUtf8(std::u32string(1, c));
    return out + sgr(ours.pen());
}

std::optional<std::string> placeCursorIfApart(const DeviationContext& context) {
    const Buffer& buffer = context.ours.buffer();
    // With our wrap pending the cursor is placed even if row and column agree, because the
    // position alone does not tell whether the reference is waiting to wrap as well.
    if (context.reference.cursorRow() == buffer.cursorY() &&
        context.reference.cursorColumn() == buffer.cursorX() &&
        buffer.cursorColumn() < context.ours.viewWidth()) {
        return std::nullopt;
    }
    return cursorPlacement(context.ours);
}

std::optional<std::string> leadingSemicolonIsPrefix(const DeviationContext& context,
                                                    std::string_view current) {
    if (context.token.kind != Kind::csi || splitCsi(context.token.text).prefix != U';') {
        return std::nullopt;
    }
    std::string out(current);
    // Index 2 is the first character after ESC [. Semicolons go as long as one stands there: both
    // ESC [ ; 5 H and ESC [ ; ; 5 H become ESC [ 5 H, in which the reference sees 5 as the first
    // parameter.
    while (out.size() > 2 && out[2] == ';') {
        out.erase(2, 1);
    }
    return out;
}

std::optional<std::string> cursorPositionNeedsTwoParameters(const DeviationContext& context,
                                                            std::string_view) {
    if (!isCsi(context.token, U"Hf") || splitCsi(context.token.text).fields.size() < 3) {
        return std::nullopt;
    }
    // Without parameters the reference goes home, whatever the three or more numbers were.
    return "\033[H";
}

std::optional<std::string> eraseNeedsOneParameter(const DeviationContext& context,
                                                  std::string_view current) {
    if (!isCsi(context.token, U"JK") || splitCsi(context.token.text).fields.size() < 2) {
        return std::nullopt;
    }
    // The final is kept and the parameters go, which makes the reference erase from the cursor on:
    // ESC [ 2 ; 1 K becomes ESC [ K.
    return "\033[" + std::string(1, current.back());
}

std::optional<std::string> tabClearOfAnyKind(const DeviationContext& context, std::string_view) {
    if (!isCsi(context.token, U"g")) {
        return std::nullopt;
    }
    const CsiToken csi = splitCsi(context.token.text);
    // One parameter that is not made of zeros alone clears all stops, so 2 is sent as ESC [ 3 g. A
    // lone 00 is not such a parameter and is sent as ESC [ g.
    const bool all = csi.fields.size() == 1 && !csi.fields[0].empty() &&
                     csi.fields[0].find_first_not_of(U'0') != std::u32string_view::npos;
    const bool common = csi.fields.empty() || csi.fields[0] == U"0" || csi.fields[0] == U"3";
    // A missing parameter, 0 or 3 on its own goes through unchanged. With a second field, as in
    // 3;1, the sequence is rewritten to clear the one stop under the cursor.
    if (common && (csi.fields.size() <= 1)) {
        return std::nullopt;
    }
    return all ? "\033[3g" : "\033[g";
}

std::optional<std::string> controlsInsideCsiSkipped(const DeviationContext& context,
                                                    std::string_view current) {
    // The search starts after the first byte, which is the ESC that opens the sequence and is
    // itself below 0x20.
    if (context.token.kind != Kind::csi ||
        std::none_of(current.begin() + 1, current.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        return std::nullopt;
    }
    std::string out(current.substr(0, 1));
    for (const char c : current.substr(1)) {
        // The cast matters for bytes from 0x80 up: where char is signed they are negative and
        // would count as controls. ESC [ 1 ESC [ comes out as ESC [ 1 [, a complete sequence with
        // [ as its final.
        if (static_cast<unsigned char>(c) >= 0x20) {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<std::string> escapeEscapeDropped(const DeviationContext& context, std::string_view) {
    if (context.token.kind != Kind::escape || context.token.text != U"\033\033") {
        return std::nullopt;
    }
    // The empty string withholds the token; nullopt would let the reference see both ESC and take
    // the second as the start of a sequence.
    return "";
}

std::optional<std::string> escapeIntermediateDropped(const DeviationContext& context,
                                                     std::string_view) {
    const std::u32string_view text = context.token.text;
    // Intermediates run from 0x20 to 0x2F: ESC # 8 has 0x23 in second place and is withheld, while
    // ESC c has 0x63 there and goes through.
    if (context.token.kind != Kind::escape || text.size() < 2 || text[1] < 0x20 || text[1] > 0x2F) {
        return std::nullopt;
    }
    return "";
}

std::optional<std::string> stringEndedByEscapeTakesNextCharacter(const DeviationContext& context,
                                                                 std::string_view current) {
    const std::u32string_view text = context.token.text;
    if (context.token.kind != Kind::string || text.size() < 4 || text[text.size() - 2] != U'\033' ||
        text.back() == U'\\') {
        return std::nullopt;
    }
    std::string out(current);
    // Cutting at the last ESC also removes the character swallowed with it, and the regular
    // terminator takes their place: ESC ] 0 ; t ESC [ becomes ESC ] 0 ; t ESC \. The 1 m that
    // follows then prints as text in both terminals.
    out.erase(out.rfind('\033'));
    return out + "\033\\";
}

std::optional<std::string> backspaceFromPendingWrap(const DeviationContext& context,
                                                    std::string_view) {
    // The snapshot is asked because our cursor has already left the pending wrap by now.
    if (context.token.text != U"\b" || context.before.cursorColumn < context.before.viewWidth) {
        return std::nullopt;
    }
    // Columns count from 1 here, so the width is the last column: ESC [ 80 G on 80 columns. A
    // plain backspace would take the reference one column further left.
    return "\033[" + number(context.before.viewWidth) + "G";
}

bool erasesFromTheCursorOn(const HostToken& token) {
    if (isCsi(token, U"@PX")) {
        return true;
    }
    if (!isCsi(token, U"JK")) {
        return false;
    }
    // A private prefix rules the token out. No parameter, an empty one or 0 means from the cursor
    // on, and so do two or more, since ours then ignores them; a lone 1 or 2 does not.
    const CsiToken csi = splitCsi(token.text);
    return csi.prefix == 0 &&
           (csi.fields.size() != 1 || csi.fields[0].empty() || csi.fields[0] == U"0");
}

// Tokens that may bring new lines into the screen, the rows moving up or down.
bool scrollsLinesIn(const HostToken& token, const TerminalSnapshot& before) {
    // The last row of the screen counts as well as the bottom margin, even where the region ends
    // above it. A yes too many does no harm: the token is merely sent between two SGR sequences,
    // and the pen is the same afterwards.
    const bool atBottom =
        before.cursorY == before.marginBottom || before.cursorY == before.viewHeight - 1;
    if (token.text == U"\n" || token.text == U"\v" || token.text == U"\f" ||
        token.text == U"\033D" || token.text == U"\033E") {
        return atBottom;
    }
    if (token.text == U"\033M") {
        return before.cursorY == before.marginTop;
    }
    // These scroll or shift rows wherever the cursor stands, so its position is not asked.
    return isCsi(token, U"STLM");
}

// The reference blanks a new line with its pen; ours comes in empty, so the reference
// scrolls with the default pen and takes the pen back after.
std::optional<std::string> scrolledInLinesAreBlank(const DeviationContext& context,
                                                   std::string_view current) {
    const TerminalSnapshot& before = context.before;
    // With the plain pen the reference's new lines already look like ours.
    if (before.pen == CursorStyle{}) {
        return std::nullopt;
    }
    if (scrollsLinesIn(context.token, before)) {
        // The pen from before the token is the right one to give back, as none of these tokens
        // changes it.
        return "\033[0m" + std::string(current) + sgr(before.pen);
    }
    // A character that wrapped at the bottom (the cursor on the same row, further left):
    // the rest of its new line is blanked after it.
    const Buffer& buffer = context.ours.buffer();
    // Our cursor has already moved on. A wrap higher up would have put it on the next row; staying
    // on the same row but further left means that the screen scrolled under it.
    const bool wrapped =
        buffer.cursorY() == before.cursorY && buffer.cursorColumn() < before.cursorColumn;
    if (context.token.kind != Kind::character || !wrapped) {
        return std::nullopt;
    }
    // The erase runs from the cursor to the end of the row and leaves the cursor in place. After x
    // in the last of 80 columns and a wrapped y the cursor is in column 1, and 80 - 1 = 79 cells
    // are blanked. The character itself was printed before, in the proper pen.
    return std::string(current) + "\033[0m\033[" + number(before.viewWidth - buffer.cursorX()) +
           "X" + sgr(before.pen);
}

std::optional<std::string> editAtThePendingWrap(const DeviationContext& context, std::string_view) {
    const TerminalSnapshot& before = context.before;
    if (before.cursorColumn < before.viewWidth || !erasesFromTheCursorOn(context.token)) {
        return std::nullopt;
    }
    // Of these tokens only ED reaches past the cursor's row, and on the last row there is nothing
    // below, so the token is withheld. Elsewhere the reference goes to the start of the next row,
    // erases from there and returns; cursorPlacement restores its pending wrap by writing the last
    // cell again.
    if (!isCsi(context.token, U"J") || before.cursorY == before.viewHeight - 1) {
        return "";
    }
    // The rows below still go.
    return "\033[B\r\033[J" + cursorPlacement(context.ours);
}

// The reference stops on the last column instead.
std::optional<std::string> marginsTopBelowBottom(const DeviationContext& context,
                                                 std::string_view) {
    if (!isCsi(context.token, U"r")) {
        return std::nullopt;
    }
    const CsiToken csi = splitCsi(context.token.text);
    if (csi.prefix != 0 || csi.fields.size() != 2) {
        return std::nullopt;
    }
    const Buffer& buffer = context.ours.buffer();
    // The bottom is read from our terminal, which has already processed the token, and counts from
    // 0, hence the - 1. For ESC [ 3 ; 2 r the top is 2 and our bottom margin 1, so the sequence
    // needs replacing; a top equal to the bottom does not.
    if (fieldValue(csi.fields[0]) - 1 <= buffer.marginBottom()) {
        return std::nullopt;
    }
    // Back to counting from 1: a bottom margin of 1 gives ESC [ 2 ; 2 r, the one-row region that
    // ours has.
    const std::string bottom = number(buffer.marginBottom() + 1);
    return "\033[" + bottom + ";" + bottom + "r";
}

std::optional<std::string> originModeKeepsTheCursor(const DeviationContext& context) {
    // Setting and resetting both count, because the reference moves its cursor on either.
    if (!isPrivateMode(context.token, {U"6"})) {
        return std::nullopt;
    }
    return placeCursorIfApart(context);
}

std::optional<std::string> eachBufferKeepsItsCursor(const DeviationContext& context) {
    if (!isPrivateMode(context.token, {U"47", U"1047", U"1049"})) {
        return std::nullopt;
    }
    return placeCursorIfApart(context);
}

std::optional<std::string> savedCursorKeepsVisibility(const DeviationContext& context) {
    if (!isPrivateMode(context.token, {U"1049"}) ||
        context.reference.cursorVisible() == context.ours.cursorVisibleMode()) {
        return std::nullopt;
    }
    // Ours decides: the reference is switched to our visibility, and only when the two differ
    // after a change of mode 1049.
    return context.ours.cursorVisibleMode() ? "\033[?25h" : "\033[?25l";
}

std::optional<std::string> leavingTheAlternateBufferKeepsThePen(const DeviationContext& context) {
    // Only the reset is corrected. Our pen goes through penView first, so that it has the form in
    // which the reference reports its own.
    if (!isPrivateMode(context.token, {U"1049"}) || context.token.text.back() != U'l' ||
        context.reference.pen() == penView(context.ours.pen())) {
        return std::nullopt;
    }
    return sgr(context.ours.pen());
}

// The reference leaves the alternate screen first, then resets.
std::optional<std::string> fullResetLeavesTheAlternateScreen(const DeviationContext& context,
                                                             std::string_view current) {
    if (context.token.kind != Kind::escape || context.token.text != U"\033c" ||
        !context.reference.altScreen()) {
        return std::nullopt;
    }
    // The order matters: a reset sent first would clear the alternate screen and leave it shown.
    return "\033[?1049l" + std::string(current);
}

// The reference's region (which it does not report) is known to be kept where ours was
// not the whole screen before.
std::optional<std::string> softResetKeepsPenAndRegion(const DeviationContext& context) {
    if (context.token.text != U"\033[!p") {
        return std::nullopt;
    }
    const TerminalSnapshot& before = context.before;
    std::string correction;
    // The margins come from the snapshot, since the soft reset has already widened ours. ESC [ r
    // also sends the reference's cursor home, so it is placed again right after.
    if (before.marginTop != 0 || before.marginBottom != before.viewHeight - 1) {
        correction += "\033[r" + cursorPlacement(context.ours);
    }
    // This compares the pens as they are now, so a pen that was plain before the reset adds
    // nothing, and with the whole screen as the region the deviation does not apply.
    if (context.reference.pen() != penView(context.ours.pen())) {
        correction += sgr(context.ours.pen());
    }
    if (correction.empty()) {
        return std::nullopt;
    }
    return correction;
}

// The reference is given the character our charset drew, which it passes through as it is.
std::optional<std::string> lineDrawingLessAndGreaterAreUpright(const DeviationContext& context,
                                                               std::string_view) {
    if (context.token.kind != Kind::character ||
        (context.token.text != U"y" && context.token.text != U"z")) {
        return std::nullopt;
    }
    // The charset decides, not the letter: under ASCII y translates to itself and goes through,
    // under line drawing it gives U+2264 and that character is sent instead.
    const char32_t drawn = context.ours.buffer().charset().translate(context.token.text[0]);
    if (drawn != U'\u2264' && drawn != U'\u2265') {
        return std::nullopt;
    }
    return toUtf8(std::u32string(1, drawn));
}

}  // namespace

// Copies plain values, so the snapshot keeps the state while the terminal moves on. It has to be
// taken before the token is written: backspaceFromPendingWrap and editAtThePendingWrap look for a
// pending wrap that the token itself may end.
TerminalSnapshot TerminalSnapshot::of(const Terminal& terminal) {
    const Buffer& buffer = terminal.buffer();
    TerminalSnapshot snapshot;
    snapshot.cursorColumn = buffer.cursorColumn();
    snapshot.cursorY = buffer.cursorY();
    snapshot.viewWidth = terminal.viewWidth();
    snapshot.viewHeight = terminal.viewHeight();
    snapshot.marginTop = buffer.marginTop();
    snapshot.marginBottom = buffer.marginBottom();
    snapshot.pen = terminal.pen();
    return snapshot;
}

// clang-format off
const std::vector<Deviation>& declaredDeviations() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The first function of an entry replaces what the reference is sent; an entry with nullptr
    // there has a second one, which corrects the reference by comparing it with ours. The example
    // inputs are written for 80 x 24, as column 80 and row 24 in them show.
    static const std::vector<Deviation> deviations = {
        {"leading semicolon is a prefix",
         "A ; right after ESC [ is read as the prefix, not as an empty first parameter: "
         "ESC [ ; 5 H is CUP with the one parameter 5.",
         U"\033[;5HX", leadingSemicolonIsPrefix},
        {"cursor position needs two parameters",
         "CUP and HVP with three or more parameters go home.",
         U"\033[2;3;4HX", cursorPositionNeedsTwoParameters},
        {"erase needs one parameter",
         "ED and EL read their parameter only when it is the only one; otherwise they erase "
         "from the cursor on.",
         U"abc\033[1;2H\033[2;1K", eraseNeedsOneParameter},
        {"tab clear of any kind",
         "TBC with one parameter other than 0 clears every stop; with two or more it clears "
         "the stop under the cursor.",
         U"\033[5G\033[2g\r\tX", tabClearOfAnyKind},
        {"controls inside CSI skipped",
         "A control character inside a CSI sequence, ESC included, is skipped, so "
         "ESC [ 1 ESC [ ends at the second [ and runs no function.",
         U"\033[1\033[2HX", controlsInsideCsiSkipped},
        {"ESC ESC dropped",
         "ESC after ESC drops both, and what follows is read as text.",
         U"\033\033[1mX", escapeEscapeDropped},
        {"ESC with an intermediate dropped",
         "ESC followed by an intermediate other than ( and ) starts a sequence that is read "
         "to its final and dropped whole: ESC # 8 runs no screen alignment test.",
         U"ab\033#8", escapeIntermediateDropped},
        {"string ended by ESC takes the next character",
         "An OSC or control string ends at any ESC, and the character after that ESC is "
         "consumed with it: ESC ] 0 ; t ESC [ 1 m prints 1m.",
         U"a\033]0;t\033[1mb", stringEndedByEscapeTakesNextCharacter},
        {"backspace from the pending wrap",
         "BS one past the last column lands on the last column.",
         U"\033[80Gx\bX", backspaceFromPendingWrap},
        {"edit at the pending wrap spares the last column",
         "One past the last column, erasing to the right (EL 0, ED 0, ECH) and inserting or "
         "deleting characters (ICH, DCH) leave the row alone; ED 0 still erases the rows "
         "below.",
         U"\033[80Gx\033[Ky\033[80Gx\033[1Pz\033[80Gx\033[J", editAtThePendingWrap},
        {"scrolled-in lines are blank",
         "A line that scrolling brings into the screen (LF, IND, NEL and RI at the margin, SU, "
         "SD, IL, DL, a wrap at the bottom) is empty in the default colours, not blanked with "
         "the pen.",
         U"\033[24;1H\033[44;7m\n\033[80Gxy", scrolledInLinesAreBlank},
        {"margins with the top below the bottom",
         "DECSTBM with the top below the bottom leaves a region of the one bottom row given.",
         U"abc\r\ndef\r\nghi\033[3;2r\033[2;1H\nx", marginsTopBelowBottom},
        {"origin mode keeps the cursor",
         "Setting or resetting mode 6 does not move the cursor.",
         U"\033[3;5H\033[?6hX", nullptr, originModeKeepsTheCursor},
        {"each buffer keeps its cursor",
         "The main and the alternate buffer each keep their own cursor across a switch "
         "(modes 47, 1047, 1049).",
         U"\033[5;5H\033[?1049hX", nullptr, eachBufferKeepsItsCursor},
        {"leaving the alternate buffer keeps the pen",
         "Resetting mode 1049 restores nothing: the pen stays as the alternate screen left "
         "it.",
         U"\033[1m\033[?1049h\033[0;4m\033[?1049lX", nullptr,
         leavingTheAlternateBufferKeepsThePen},
    };
    return deviations;
}

const std::vector<Deviation>& referenceQuirks() {
    // Same layout as the list above, but here ours behaves as the description says of xterm and
    // the reference is the one that departs, so a change to our terminal belongs in the other
    // list.
    static const std::vector<Deviation> quirks = {
        {"libvterm restores cursor visibility with the cursor",
         "Leaving the alternate screen with mode 1049 makes libvterm's cursor as visible as it "
         "was on entry; DECRC does not restore visibility elsewhere.",
         U"\033[?25l\033[?1049h\033[?25h\033[?1049l", nullptr, savedCursorKeepsVisibility},
        {"libvterm stays on the alternate screen through a full reset",
         "ESC c erases libvterm's alternate screen and leaves it shown; a full reset in xterm "
         "returns to the normal screen, as it was at the start.",
         U"ab\033[?1049hcd\033cX", fullResetLeavesTheAlternateScreen},
        {"libvterm keeps the pen and the region through a soft reset",
         "CSI ! p leaves libvterm's pen and scroll region as they were; xterm's soft reset, "
         "like the VT220's, returns to the plain pen and the whole screen.",
         U"\033[1;7m\033[2;3r\033[!p\033[24;1H\nX", nullptr, softResetKeepsPenAndRegion},
        {"libvterm draws the line-drawing y and z slanted",
         "In the DEC special graphics set libvterm draws y and z as U+2A7D and U+2A7E; the "
         "VT100 and xterm draw the upright U+2264 and U+2265 (less and greater or equal).",
         U"\033(0yz\033(Byz", lineDrawingLessAndGreaterAreUpright},
    };
    return quirks;
}
// clang-format on

}  // namespace vantle::test_support
