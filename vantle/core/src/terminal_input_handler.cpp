/*
 * Turns a key event into the text to send, or into nullopt when nothing matches. The default
 * cascade asks the keytab first, so a keytab entry wins over the plain Ctrl+letter and Alt+letter
 * rules that follow it. The handlers hold no state between events: the modifiers and modes all
 * arrive inside the event.
 */
#include "vantle/terminal_input_handler.h"

#include <algorithm>
#include <utility>

namespace vantle {
namespace {

// The letter's place in the alphabet, counted from 0, or nothing for any other key.
std::optional<int> letterIndex(TerminalKey key) {
    // Relies on the 26 letter keys being consecutive in the enum, from keyA on.
    const int offset = static_cast<int>(key) - static_cast<int>(TerminalKey::keyA);
    if (offset < 0 || offset > 25) {
        return std::nullopt;
    }
    return offset;
}

KeytabLookup keytabLookup(const TerminalKeyboardEvent& event) {
    KeytabLookup lookup;
    lookup.alt = event.modifiers.alt;
    lookup.control = event.modifiers.ctrl;
    lookup.shift = event.modifiers.shift;
    lookup.appScreen = event.modes.altBuffer;
    lookup.appCuKeys = event.modes.appCursorKeys;
    lookup.appKeyPad = event.modes.appKeypad;
    lookup.newLine = event.modes.newLine;
    return lookup;
}

}  // namespace

CascadeInputHandler::CascadeInputHandler(
    std::vector<std::shared_ptr<const TerminalInputHandler>> handlers)
    : _handlers(std::move(handlers)) {}

std::optional<std::u32string> CascadeInputHandler::call(const TerminalKeyboardEvent& event) const {
    for (const auto& handler : _handlers) {
        if (auto text = handler->call(event)) {
            return text;
        }
    }
    return std::nullopt;
}

KeytabInputHandler::KeytabInputHandler(Keytab keytab) : _keytab(std::move(keytab)) {}

std::optional<std::u32string> KeytabInputHandler::call(const TerminalKeyboardEvent& event) const {
    const KeytabRecord* record = keytab().find(event.key, keytabLookup(event));
    // A record with another kind of action counts as no answer here, so a cascade goes on to its
    // next handler.
    if (!record || record->action.type != KeytabActionType::input) {
        return std::nullopt;
    }
    return insertModifiers(event.modifiers, record->action.unescapedValue());
}

std::u32string KeytabInputHandler::insertModifiers(const TerminalModifiers& modifiers,
                                                   std::u32string text) {
    // Shift+Ctrl gives 1 + 1 + 4 = 6, so each '*' in the text becomes '6'. The highest code is 8,
    // which always fits one digit. Code 1 means no modifier, and then a '*' stays as it is.
    const int code =
        1 + (modifiers.shift ? 1 : 0) + (modifiers.alt ? 2 : 0) + (modifiers.ctrl ? 4 : 0);
    if (code > 1) {
        std::ranges::replace(text, U'*', static_cast<char32_t>(U'0' + code));
    }
    return text;
}

std::optional<std::u32string> CtrlInputHandler::call(const TerminalKeyboardEvent& event) const {
    const TerminalModifiers& pressed = event.modifiers;
    const auto letter = letterIndex(event.key);
    if (!pressed.ctrl || pressed.shift || pressed.alt || !letter) {
        return std::nullopt;
    }
    // Ctrl+A gives U+0001 and Ctrl+Z gives U+001A.
    return std::u32string(1, static_cast<char32_t>(*letter + 1));
}

std::optional<std::u32string> AltInputHandler::call(const TerminalKeyboardEvent& event) const {
    const TerminalModifiers& pressed = event.modifiers;
    const auto letter = letterIndex(event.key);
    if (!pressed.alt || pressed.ctrl || pressed.shift || !letter) {
        return std::nullopt;
    }
    // ESC and the capital letter: Alt+B sends ESC B, although Shift is not pressed.
    return std::u32string{U'\x1b', static_cast<char32_t>(U'A' + *letter)};
}

std::shared_ptr<const TerminalInputHandler> defaultInputHandler() {
    // Built on the first call and shared by all later callers.
    static const auto handler = std::make_shared<const CascadeInputHandler>(
        std::vector<std::shared_ptr<const TerminalInputHandler>>{
            std::make_shared<const KeytabInputHandler>(),
            std::make_shared<const CtrlInputHandler>(), std::make_shared<const AltInputHandler>()});
    return handler;
}

}  // namespace vantle
