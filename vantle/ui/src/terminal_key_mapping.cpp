/*
 * Translates Qt key codes and single characters into the terminal's own keys. Constant tables list
 * the pairs, and hash maps built from them on first use serve the lookups. A key event goes
 * through keyToTerminalKey(), which tries the keypad table first when Qt marks the key as a keypad
 * one and then the general table. Text goes through charToTerminalKey(), whose map is derived from
 * the general table. Either way, an unknown input gives an empty optional.
 */
#include "vantle/ui/terminal_key_mapping.h"

#include <QChar>

#include <unordered_map>
#include <utility>

namespace vantle {
namespace {

using K = TerminalKey;

// Qt's logical keys, in the order of TerminalKey. TerminalKey members without a Qt
// counterpart (the game buttons, the sided modifiers, Fn, some launch keys) are left out.
constexpr std::pair<int, TerminalKey> kQtKeys[] = {
    {Qt::Key_Hyper_L, K::hyper},
    {Qt::Key_Hyper_R, K::hyper},
    {Qt::Key_Super_L, K::superKey},
    {Qt::Key_Super_R, K::superKey},
    {Qt::Key_Suspend, K::suspend},
    {Qt::Key_Sleep, K::sleep},
    {Qt::Key_WakeUp, K::wakeUp},
    {Qt::Key_A, K::keyA},
    {Qt::Key_B, K::keyB},
    {Qt::Key_C, K::keyC},
    {Qt::Key_D, K::keyD},
    {Qt::Key_E, K::keyE},
    {Qt::Key_F, K::keyF},
    {Qt::Key_G, K::keyG},
    {Qt::Key_H, K::keyH},
    {Qt::Key_I, K::keyI},
    {Qt::Key_J, K::keyJ},
    {Qt::Key_K, K::keyK},
    {Qt::Key_L, K::keyL},
    {Qt::Key_M, K::keyM},
    {Qt::Key_N, K::keyN},
    {Qt::Key_O, K::keyO},
    {Qt::Key_P, K::keyP},
    {Qt::Key_Q, K::keyQ},
    {Qt::Key_R, K::keyR},
    {Qt::Key_S, K::keyS},
    {Qt::Key_T, K::keyT},
    {Qt::Key_U, K::keyU},
    {Qt::Key_V, K::keyV},
    {Qt::Key_W, K::keyW},
    {Qt::Key_X, K::keyX},
    {Qt::Key_Y, K::keyY},
    {Qt::Key_Z, K::keyZ},
    {Qt::Key_1, K::digit1},
    {Qt::Key_2, K::digit2},
    {Qt::Key_3, K::digit3},
    {Qt::Key_4, K::digit4},
    {Qt::Key_5, K::digit5},
    {Qt::Key_6, K::digit6},
    {Qt::Key_7, K::digit7},
    {Qt::Key_8, K::digit8},
    {Qt::Key_9, K::digit9},
    {Qt::Key_0, K::digit0},
    {Qt::Key_Return, K::enter},
    {Qt::Key_Escape, K::escape},
    {Qt::Key_Backspace, K::backspace},
    {Qt::Key_Tab, K::tab},
    {Qt::Key_Backtab, K::tab},
    {Qt::Key_Space, K::space},
    {Qt::Key_Minus, K::minus},
    {Qt::Key_Equal, K::equal},
    {Qt::Key_BracketLeft, K::bracketLeft},
    {Qt::Key_BracketRight, K::bracketRight},
    {Qt::Key_Backslash, K::backslash},
    {Qt::Key_Semicolon, K::semicolon},
    {Qt::Key_QuoteDbl, K::quote},
    {Qt::Key_QuoteLeft, K::backquote},
    {Qt::Key_Comma, K::comma},
    {Qt::Key_Period, K::period},
    {Qt::Key_Slash, K::slash},
    {Qt::Key_CapsLock, K::capsLock},
    {Qt::Key_F1, K::f1},
    {Qt::Key_F2, K::f2},
    {Qt::Key_F3, K::f3},
    {Qt::Key_F4, K::f4},
    {Qt::Key_F5, K::f5},
    {Qt::Key_F6, K::f6},
    {Qt::Key_F7, K::f7},
    {Qt::Key_F8, K::f8},
    {Qt::Key_F9, K::f9},
    {Qt::Key_F10, K::f10},
    {Qt::Key_F11, K::f11},
    {Qt::Key_F12, K::f12},
    {Qt::Key_Print, K::printScreen},
    {Qt::Key_ScrollLock, K::scrollLock},
    {Qt::Key_Pause, K::pause},
    {Qt::Key_Insert, K::insert},
    {Qt::Key_Home, K::home},
    {Qt::Key_PageUp, K::pageUp},
    {Qt::Key_Delete, K::deleteKey},
    {Qt::Key_End, K::end},
    {Qt::Key_PageDown, K::pageDown},
    {Qt::Key_Right, K::arrowRight},
    {Qt::Key_Left, K::arrowLeft},
    {Qt::Key_Down, K::arrowDown},
    {Qt::Key_Up, K::arrowUp},
    {Qt::Key_NumLock, K::numLock},
    {Qt::Key_Enter, K::numpadEnter},
    {Qt::Key_Menu, K::contextMenu},
    {Qt::Key_PowerOff, K::power},
    {Qt::Key_F13, K::f13},
    {Qt::Key_F14, K::f14},
    {Qt::Key_F15, K::f15},
    {Qt::Key_F16, K::f16},
    {Qt::Key_F17, K::f17},
    {Qt::Key_F18, K::f18},
    {Qt::Key_F19, K::f19},
    {Qt::Key_F20, K::f20},
    {Qt::Key_F21, K::f21},
    {Qt::Key_F22, K::f22},
    {Qt::Key_F23, K::f23},
    {Qt::Key_F24, K::f24},
    {Qt::Key_Open, K::open},
    {Qt::Key_Help, K::help},
    {Qt::Key_Select, K::select},
    {Qt::Key_Undo, K::undo},
    {Qt::Key_Cut, K::cut},
    {Qt::Key_Copy, K::copy},
    {Qt::Key_Paste, K::paste},
    {Qt::Key_Find, K::find},
    {Qt::Key_VolumeMute, K::audioVolumeMute},
    {Qt::Key_VolumeUp, K::audioVolumeUp},
    {Qt::Key_VolumeDown, K::audioVolumeDown},
    {Qt::Key_Kana_Lock, K::kanaMode},
    {Qt::Key_Henkan, K::convert},
    {Qt::Key_Muhenkan, K::nonConvert},
    {Qt::Key_Hangul, K::lang1},
    {Qt::Key_Hangul_Hanja, K::lang2},
    {Qt::Key_Katakana, K::lang3},
    {Qt::Key_Hiragana, K::lang4},
    {Qt::Key_Zenkaku_Hankaku, K::lang5},
    {Qt::Key_Info, K::info},
    {Qt::Key_Subtitle, K::closedCaptionToggle},
    {Qt::Key_MonBrightnessUp, K::brightnessUp},
    {Qt::Key_MonBrightnessDown, K::brightnessDown},
    {Qt::Key_MediaLast, K::mediaLast},
    {Qt::Key_Phone, K::launchPhone},
    {Qt::Key_Exit, K::exit},
    {Qt::Key_ChannelUp, K::channelUp},
    {Qt::Key_ChannelDown, K::channelDown},
    {Qt::Key_MediaPlay, K::mediaPlay},
    {Qt::Key_MediaPause, K::mediaPause},
    {Qt::Key_MediaRecord, K::mediaRecord},
    {Qt::Key_AudioForward, K::mediaFastForward},
    {Qt::Key_AudioRewind, K::mediaRewind},
    {Qt::Key_MediaNext, K::mediaTrackNext},
    {Qt::Key_MediaPrevious, K::mediaTrackPrevious},
    {Qt::Key_MediaStop, K::mediaStop},
    {Qt::Key_Eject, K::eject},
    {Qt::Key_MediaTogglePlayPause, K::mediaPlayPause},
    {Qt::Key_Word, K::launchWordProcessor},
    {Qt::Key_Excel, K::launchSpreadsheet},
    {Qt::Key_LaunchMail, K::launchMail},
    {Qt::Key_Calendar, K::launchCalendar},
    {Qt::Key_LogOff, K::logOff},
    {Qt::Key_Spell, K::spellCheck},
    {Qt::Key_ScreenSaver, K::launchScreenSaver},
    {Qt::Key_New, K::newKey},
    {Qt::Key_Close, K::close},
    {Qt::Key_Save, K::save},
    {Qt::Key_Printer, K::print},
    {Qt::Key_Search, K::browserSearch},
    {Qt::Key_HomePage, K::browserHome},
    {Qt::Key_Back, K::browserBack},
    {Qt::Key_Forward, K::browserForward},
    {Qt::Key_Stop, K::browserStop},
    {Qt::Key_Refresh, K::browserRefresh},
    {Qt::Key_Favorites, K::browserFavorites},
    {Qt::Key_ZoomIn, K::zoomIn},
    {Qt::Key_ZoomOut, K::zoomOut},
    {Qt::Key_Zoom, K::zoomToggle},
    {Qt::Key_Redo, K::redo},
    {Qt::Key_Reply, K::mailReply},
    {Qt::Key_MailForward, K::mailForward},
    {Qt::Key_Send, K::mailSend},
    {Qt::Key_Shift, K::shift},
    {Qt::Key_Meta, K::meta},
    {Qt::Key_Alt, K::alt},
    {Qt::Key_Control, K::control},
};

// Keys whose keypad form has a member of its own; Qt tells them apart only by
// KeypadModifier.
constexpr std::pair<int, TerminalKey> kQtKeypadKeys[] = {
    {Qt::Key_Slash, K::numpadDivide},
    {Qt::Key_Asterisk, K::numpadMultiply},
    {Qt::Key_Minus, K::numpadSubtract},
    {Qt::Key_Plus, K::numpadAdd},
    {Qt::Key_1, K::numpad1},
    {Qt::Key_2, K::numpad2},
    {Qt::Key_3, K::numpad3},
    {Qt::Key_4, K::numpad4},
    {Qt::Key_5, K::numpad5},
    {Qt::Key_6, K::numpad6},
    {Qt::Key_7, K::numpad7},
    {Qt::Key_8, K::numpad8},
    {Qt::Key_9, K::numpad9},
    {Qt::Key_0, K::numpad0},
    {Qt::Key_Period, K::numpadDecimal},
    {Qt::Key_Equal, K::numpadEqual},
    {Qt::Key_Comma, K::numpadComma},
    {Qt::Key_ParenLeft, K::numpadParenLeft},
    {Qt::Key_ParenRight, K::numpadParenRight},
};

// Taking the table by reference lets the compiler deduce its length. A range insert keeps the
// first of two pairs with the same key, so a Qt key should be listed once per table; several Qt
// keys may share one terminal key, as Tab and Backtab do.
template <std::size_t size>
std::unordered_map<int, TerminalKey> byKey(const std::pair<int, TerminalKey> (&table)[size]) {
    return {std::begin(table), std::end(table)};
}

const std::unordered_map<int, TerminalKey>& keyById() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The language makes this initialisation happen once even when threads race to it.
    static const auto map = byKey(kQtKeys);
    return map;
}

const std::unordered_map<int, TerminalKey>& keypadKeyById() {
    // Kept apart from the general map because the same Qt code stands in both: Key_1 is digit1
    // there and numpad1 here.
    static const auto map = byKey(kQtKeypadKeys);
    return map;
}

// Qt gives a key that stands for a character that character's code (upper case for
// letters); every other key lies at Qt::Key_Escape and above. Only those keys have a
// one-character label, stored under both cases.
const std::unordered_map<char16_t, TerminalKey>& keyByChar() {
    static const auto map = [] {
        std::unordered_map<char16_t, TerminalKey> byChar;
        for (const auto& [key, terminalKey] : kQtKeys) {
            // Without this test the cast below would cut larger codes down to 16 bits and make
            // them collide with real characters. Key_F1 is 0x01000030 and would become 0x30, the
            // digit 0, replacing digit0 in the map.
            if (key >= Qt::Key_Escape) {
                continue;
            }
            const QChar label(static_cast<char16_t>(key));
            // Key_A yields A, A and a, all leading to keyA. For digits and punctuation the three
            // forms are the same character, so the repeated writes do no harm.
            for (const QChar c : {label, label.toUpper(), label.toLower()}) {
                byChar[c.unicode()] = terminalKey;
            }
        }
        return byChar;
    }();
    return map;
}

// Copies the value out, so the result does not depend on the map. Both branches must be optionals,
// since nullopt and a bare key have no common type.
template <typename Map>
std::optional<TerminalKey> find(const Map& map, typename Map::key_type key) {
    const auto found = map.find(key);
    return found == map.end() ? std::nullopt : std::optional<TerminalKey>(found->second);
}

}  // namespace

// The modifiers are passed on as shift, control and alt, in that order; the keypad flag affects
// the choice of key and is not passed on. A modifier key pressed by itself is looked up like other
// keys, so Key_Shift gives shift.
std::optional<TerminalKeyPress> keyToTerminalKey(int key, Qt::KeyboardModifiers modifiers) {
    std::optional<TerminalKey> terminalKey;
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        // Key_5 with the keypad flag gives numpad5, and without it digit5.
        terminalKey = find(keypadKeyById(), key);
    }
    // Keypad keys with no entry of their own fall through to the general table. Key_Home from the
    // keypad gives home, and Key_Enter gives numpadEnter. Key_Asterisk stands in the keypad table
    // alone, so without the flag it finds nothing.
    if (!terminalKey) {
        terminalKey = find(keyById(), key);
    }
    if (!terminalKey) {
        return std::nullopt;
    }
    // Backtab is Shift+Tab, whichever modifiers Qt reports with it.
    const bool shift = modifiers.testFlag(Qt::ShiftModifier) || key == Qt::Key_Backtab;
    return TerminalKeyPress{
        *terminalKey,
        {shift, modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::AltModifier)}};
}

// Gives the key whose label the character is, in either case: both a and A give keyA. No shift
// state is returned, so a caller that needs it must get it elsewhere. The keypad table plays no
// part, so 1 gives digit1 and * gives nothing.
std::optional<TerminalKey> charToTerminalKey(QStringView text) {
    // The size counts UTF-16 units, so empty text, longer text and a character stored as a
    // surrogate pair are turned away here, and front() is not called on an empty view.
    if (text.size() != 1) {
        return std::nullopt;
    }
    return find(keyByChar(), text.front().unicode());
}

}  // namespace vantle
