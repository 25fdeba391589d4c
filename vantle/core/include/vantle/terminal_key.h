#pragma once
// The terminal's own key identifiers and modifiers. The keytab and the Control and Alt
// handlers are written in these, never in a UI toolkit's codes; the view maps the
// toolkit's keys onto them. Members follow the order of the toolkit key table; backtab,
// returnKey and numpadClear come last because only keytab texts name them (no key event
// carries them). Guarantee: keyA to keyZ are consecutive in alphabetical order, which the
// letter handlers rely on.

#include <cstddef>
#include <string>

namespace vantle {

// One list serves the enumeration and the printed names. A name that C++ reserves gets
// the suffix Key, as superKey and newKey already have.
// clang-format off
#define VANTLE_TERMINAL_KEYS(X)                                                                  \
    X(hyper) X(superKey) X(fnLock) X(suspend) X(resume) X(sleep) X(wakeUp)                     \
    X(keyA) X(keyB) X(keyC) X(keyD) X(keyE) X(keyF) X(keyG) X(keyH) X(keyI) X(keyJ) X(keyK)    \
    X(keyL) X(keyM) X(keyN) X(keyO) X(keyP) X(keyQ) X(keyR) X(keyS) X(keyT) X(keyU) X(keyV)    \
    X(keyW) X(keyX) X(keyY) X(keyZ)                                                             \
    X(digit1) X(digit2) X(digit3) X(digit4) X(digit5) X(digit6) X(digit7) X(digit8) X(digit9)  \
    X(digit0) X(enter) X(escape) X(backspace) X(tab) X(space) X(minus) X(equal) X(bracketLeft) \
    X(bracketRight) X(backslash) X(semicolon) X(quote) X(backquote) X(comma) X(period)         \
    X(slash) X(capsLock)                                                                       \
    X(f1) X(f2) X(f3) X(f4) X(f5) X(f6) X(f7) X(f8) X(f9) X(f10) X(f11) X(f12)                  \
    X(printScreen) X(scrollLock) X(pause) X(insert) X(home) X(pageUp) X(deleteKey) X(end)      \
    X(pageDown) X(arrowRight) X(arrowLeft) X(arrowDown) X(arrowUp) X(numLock) X(numpadDivide)  \
    X(numpadMultiply) X(numpadSubtract) X(numpadAdd) X(numpadEnter)                            \
    X(numpad1) X(numpad2) X(numpad3) X(numpad4) X(numpad5) X(numpad6) X(numpad7) X(numpad8)    \
    X(numpad9) X(numpad0) X(numpadDecimal) X(intlBackslash) X(contextMenu) X(power)            \
    X(numpadEqual)                                                                             \
    X(f13) X(f14) X(f15) X(f16) X(f17) X(f18) X(f19) X(f20) X(f21) X(f22) X(f23) X(f24)         \
    X(open) X(help) X(select) X(again) X(undo) X(cut) X(copy) X(paste) X(find)                 \
    X(audioVolumeMute) X(audioVolumeUp) X(audioVolumeDown) X(numpadComma) X(intlRo)            \
    X(kanaMode) X(intlYen) X(convert) X(nonConvert) X(lang1) X(lang2) X(lang3) X(lang4)        \
    X(lang5) X(abort) X(props) X(numpadParenLeft) X(numpadParenRight)                          \
    X(controlLeft) X(shiftLeft) X(altLeft) X(metaLeft) X(controlRight) X(shiftRight)           \
    X(altRight) X(metaRight) X(info) X(closedCaptionToggle) X(brightnessUp) X(brightnessDown)  \
    X(mediaLast) X(launchPhone) X(exit) X(channelUp) X(channelDown) X(mediaPlay) X(mediaPause) \
    X(mediaRecord) X(mediaFastForward) X(mediaRewind) X(mediaTrackNext) X(mediaTrackPrevious)  \
    X(mediaStop) X(eject) X(mediaPlayPause) X(speechInputToggle) X(launchWordProcessor)        \
    X(launchSpreadsheet) X(launchMail) X(launchContacts) X(launchCalendar) X(logOff)           \
    X(launchControlPanel) X(spellCheck) X(launchScreenSaver) X(launchAssistant) X(newKey)      \
    X(close) X(save) X(print) X(browserSearch) X(browserHome) X(browserBack) X(browserForward) \
    X(browserStop) X(browserRefresh) X(browserFavorites) X(zoomIn) X(zoomOut) X(zoomToggle)    \
    X(redo) X(mailReply) X(mailForward) X(mailSend)                                            \
    X(gameButton1) X(gameButton2) X(gameButton3) X(gameButton4) X(gameButton5) X(gameButton6)  \
    X(gameButton7) X(gameButton8) X(gameButton9) X(gameButton10) X(gameButton11)               \
    X(gameButton12) X(gameButton13) X(gameButton14) X(gameButton15) X(gameButton16)            \
    X(gameButtonA) X(gameButtonB) X(gameButtonC) X(gameButtonLeft1) X(gameButtonLeft2)         \
    X(gameButtonMode) X(gameButtonRight1) X(gameButtonRight2) X(gameButtonSelect)              \
    X(gameButtonStart) X(gameButtonThumbLeft) X(gameButtonThumbRight) X(gameButtonX)           \
    X(gameButtonY) X(gameButtonZ) X(fn) X(shift) X(meta) X(alt) X(control)                     \
    X(backtab) X(returnKey) X(numpadClear)
// clang-format on

#define VANTLE_TERMINAL_KEY_MEMBER(name) name,
enum class TerminalKey : unsigned short { VANTLE_TERMINAL_KEYS(VANTLE_TERMINAL_KEY_MEMBER) };
#undef VANTLE_TERMINAL_KEY_MEMBER

#define VANTLE_TERMINAL_KEY_COUNT(name) +1
inline constexpr std::size_t kTerminalKeyCount = 0 VANTLE_TERMINAL_KEYS(VANTLE_TERMINAL_KEY_COUNT);
#undef VANTLE_TERMINAL_KEY_COUNT

static_assert(kTerminalKeyCount == 240, "237 toolkit keys and the three that only keytabs name");
static_assert(static_cast<int>(TerminalKey::keyZ) - static_cast<int>(TerminalKey::keyA) == 25,
              "the letter handlers need keyA to keyZ in one run");

// The modifiers a key encoding depends on; Meta plays no part.
struct TerminalModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// "TerminalKey." followed by the member's name, for diagnostics.
std::string toString(TerminalKey key);

}  // namespace vantle
