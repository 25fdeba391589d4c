#pragma once
// Turns a key press into the text the host receives. A handler answers with a text or
// with nothing; the terminal's default handler is a cascade of the keytab, then Control
// with a letter, then Alt with a letter, and the first answer wins. A key that none of
// them encodes yields nothing: the terminal then reports the key as not consumed and the
// view lets the platform's text input deliver it.
//
// Handlers are immutable and may be shared by any number of terminals.

#include "vantle/keytab.h"
#include "vantle/terminal_key.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantle {

// The terminal state a key's encoding depends on, filled by the terminal for each key.
// The terminal fills appCursorKeys from its keypad flag as well: the host's DEC private
// mode 1 does not switch the cursor keys on its own.
struct TerminalKeyModes {
    bool altBuffer = false;      // the alternate buffer is the current one
    bool appCursorKeys = false;  // keytab condition AppCuKeys
    bool appKeypad = false;      // keytab condition AppKeyPad
    bool newLine = false;        // line feed / new line mode (ANSI mode 20)
};

struct TerminalKeyboardEvent {
    TerminalKey key = TerminalKey::escape;
    TerminalModifiers modifiers;
    TerminalKeyModes modes;
};

class TerminalInputHandler {
public:
    virtual ~TerminalInputHandler() = default;

    virtual std::optional<std::u32string> call(const TerminalKeyboardEvent& event) const = 0;
};

// Asks its handlers in order; the first answer wins.
class CascadeInputHandler : public TerminalInputHandler {
public:
    explicit CascadeInputHandler(std::vector<std::shared_ptr<const TerminalInputHandler>> handlers);

    std::optional<std::u32string> call(const TerminalKeyboardEvent& event) const override;

private:
    std::vector<std::shared_ptr<const TerminalInputHandler>> _handlers;
};

// Looks the key up in a keytab, the default one unless another is given. A record bound
// to an operation rather than a text yields nothing: the terminal has no operations to
// run, and the operation's word must never reach the host.
class KeytabInputHandler : public TerminalInputHandler {
public:
    KeytabInputHandler() = default;
    explicit KeytabInputHandler(Keytab keytab);

    std::optional<std::u32string> call(const TerminalKeyboardEvent& event) const override;

    // Every "*" becomes the modifier code 1 + Shift + 2 Alt + 4 Control; with no modifier
    // pressed the text is returned unchanged.
    static std::u32string insertModifiers(const TerminalModifiers& modifiers, std::u32string text);

private:
    const Keytab& keytab() const { return _keytab ? *_keytab : Keytab::defaultKeytab(); }

    std::optional<Keytab> _keytab;
};

// Control alone with a letter: the letter's place in the alphabet (A = 1 ... Z = 26).
class CtrlInputHandler : public TerminalInputHandler {
public:
    std::optional<std::u32string> call(const TerminalKeyboardEvent& event) const override;
};

// Alt alone with a letter: ESC and the capital letter.
class AltInputHandler : public TerminalInputHandler {
public:
    std::optional<std::u32string> call(const TerminalKeyboardEvent& event) const override;
};

// The cascade of the default keytab, Control and Alt, built once and shared.
std::shared_ptr<const TerminalInputHandler> defaultInputHandler();

}  // namespace vantle
