#pragma once
// From Qt's key events to the terminal's keys. Qt's logical keys map by name onto
// TerminalKey; a key without a counterpart maps to nothing, and the view then ignores the
// event. Qt reports Shift+Tab as Key_Backtab: it maps to tab with Shift, so that the
// keytab's Shift+Tab line answers it. Keys from the keypad map to the numpad members
// where TerminalKey has one, else to the main key (the arrows with Num Lock off). No Qt
// key maps to backtab, returnKey or numpadClear.

#include "vantle/terminal_key.h"

#include <QStringView>
#include <Qt>

#include <optional>

namespace vantle {

struct TerminalKeyPress {
    TerminalKey key = TerminalKey::escape;
    TerminalModifiers modifiers;
};

// `key` is QKeyEvent::key(); the modifiers are those held when the key came.
std::optional<TerminalKeyPress> keyToTerminalKey(int key, Qt::KeyboardModifiers modifiers);

// The key whose label is `text`: letters in either case, digits and the punctuation keys
// of the main block. Nothing unless the text is exactly one UTF-16 code unit.
std::optional<TerminalKey> charToTerminalKey(QStringView text);

}  // namespace vantle
