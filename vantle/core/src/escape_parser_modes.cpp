/*
 * Turns the parameters of set-mode and reset-mode sequences into calls on the EscapeHandler. ANSI
 * and DEC modes have a table each, so the number 4 switches insert mode in one and is unknown in
 * the other. Both handlers walk the parsed parameters in order, look each one up, and pass the
 * matching action true when the final character is h and false otherwise. No state is kept here;
 * whatever is switched lives behind the handler.
 */
#include "vantle/escape_parser.h"

namespace vantle {
namespace {

using ModeAction = void (*)(EscapeHandler& handler, bool set);

struct ModeEntry {
    int mode;
    ModeAction action;
};

// Clearing does not look at which mouse mode is active: after 1003 is set, resetting 1000 also
// ends up at MouseMode::none.
void setMouseMode(EscapeHandler& handler, bool set, MouseMode mode) {
    handler.setMouseMode(set ? mode : MouseMode::none);
}

void setMouseReportMode(EscapeHandler& handler, bool set, MouseReportMode mode) {
    handler.setMouseReportMode(set ? mode : MouseReportMode::normal);
}

// Modes that are accepted without an effect behave as unlisted ones and are left out:
// DEC 1, 3, 5, 12, 13, 1004 and 1007.
// clang-format off
constexpr ModeEntry kAnsiModes[] = {
    {4,  [](EscapeHandler& h, bool set) { h.setInsertMode(set); }},
    {20, [](EscapeHandler& h, bool set) { h.setLineFeedMode(set); }},
};

constexpr ModeEntry kDecModes[] = {
    {6,        [](EscapeHandler& h, bool set) { h.setOriginMode(set); }},
    {7,        [](EscapeHandler& h, bool set) { h.setAutoWrapMode(set); }},
    {9,        [](EscapeHandler& h, bool set) { setMouseMode(h, set, MouseMode::clickOnly); }},
    {25,       [](EscapeHandler& h, bool set) { h.setCursorVisibleMode(set); }},
    {47,       [](EscapeHandler& h, bool set) { set ? h.useAltBuffer() : h.useMainBuffer(); }},
    {66,       [](EscapeHandler& h, bool set) { h.setAppKeypadMode(set); }},
    {1000,     [](EscapeHandler& h, bool set) { setMouseMode(h, set, MouseMode::upDownScroll); }},
    {1001,     [](EscapeHandler& h, bool set) { setMouseMode(h, set, MouseMode::upDownScroll); }},
    {1002,     [](EscapeHandler& h, bool set) { setMouseMode(h, set, MouseMode::upDownScrollDrag); }},
    {1003,     [](EscapeHandler& h, bool set) { setMouseMode(h, set, MouseMode::upDownScrollMove); }},
    {1005,     [](EscapeHandler& h, bool set) { setMouseReportMode(h, set, MouseReportMode::utf); }},
    {1006,     [](EscapeHandler& h, bool set) { setMouseReportMode(h, set, MouseReportMode::sgr); }},
    {1015,     [](EscapeHandler& h, bool set) { setMouseReportMode(h, set, MouseReportMode::urxvt); }},
    {1047,     [](EscapeHandler& h, bool set) {
                   // Mode 1047 empties the alternate buffer on leaving it, mode 1049 on entering
                   // it, and mode 47 does neither.
                   if (set) {
                       h.useAltBuffer();
                   } else {
                       h.clearAltBuffer();
                       h.useMainBuffer();
                   }
               }},
    {1048,     [](EscapeHandler& h, bool set) { set ? h.saveCursor() : h.restoreCursor(); }},
    // Leaving restores nothing: the main buffer kept its own cursor.
    {1049,     [](EscapeHandler& h, bool set) {
                   if (set) {
                       // The cursor is saved before the switch, while the buffer being left is
                       // still in use, and the alternate buffer is emptied before it is shown.
                       h.saveCursor();
                       h.clearAltBuffer();
                       h.useAltBuffer();
                   } else {
                       h.useMainBuffer();
                   }
               }},
    {2004,     [](EscapeHandler& h, bool set) { h.setBracketedPasteMode(set); }},
    {10061000, [](EscapeHandler& h, bool set) { setMouseMode(h, set, MouseMode::upDownScroll); }},
};
// clang-format on

template <size_t N>
void applyMode(const ModeEntry (&modes)[N], EscapeHandler& handler, int mode, bool set) {
    for (const ModeEntry& entry : modes) {
        // Mode numbers are unique within a table, so the first match ends the search. A number
        // without an entry calls nothing.
        if (entry.mode == mode) {
            entry.action(handler, set);
            return;
        }
    }
}

}  // namespace

void EscapeParser::_csiHandleAnsiMode() {
    for (int i = 0; i < _csi.count; ++i) {
        applyMode(kAnsiModes, _handler, _csi.params[i].value, _csi.final == U'h');
    }
}

void EscapeParser::_csiHandleDecMode() {
    // Parameters are applied one by one, so an unknown number does not stop those after it: 1000
    // and 1006 in one sequence ending in h select upDownScroll and then sgr reports.
    for (int i = 0; i < _csi.count; ++i) {
        applyMode(kDecModes, _handler, _csi.params[i].value, _csi.final == U'h');
    }
}

}  // namespace vantle
