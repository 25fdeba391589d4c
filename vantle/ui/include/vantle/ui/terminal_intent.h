#pragma once
// Shortcuts of the terminal view: key combinations bound to intents, and the actions that
// carry intents out. The view answers the three text-editing intents itself (paste, copy
// the selection, select all); an application that binds intents of its own answers them
// from a widget around the view that is a TerminalActionScope.

#include <QHash>
#include <QKeyCombination>
#include <QString>

#include <optional>

namespace vantle {

// What a key press on the view asks for. The key handlers' verdicts:
// - handled: consumed; no other handler and no text input sees the key;
// - ignored: not consumed; the key goes on to the handlers around the view and its text
//   reaches the terminal as typed text;
// - skipRemainingHandlers: no further handler runs, but its text is still typed.
enum class KeyEventResult { handled, ignored, skipRemainingHandlers };

struct TerminalIntent {
    QString name;

    static TerminalIntent paste() { return {QStringLiteral("paste")}; }
    static TerminalIntent copySelection() { return {QStringLiteral("copySelection")}; }
    static TerminalIntent selectAll() { return {QStringLiteral("selectAll")}; }

    friend bool operator==(const TerminalIntent&, const TerminalIntent&) = default;
};

// A key with exactly the Control, Shift, Alt and Meta modifiers it holds; other modifiers
// (keypad, group switch) are not compared. Bindings also fire on key repeat.
using TerminalShortcuts = QHash<QKeyCombination, TerminalIntent>;

class TerminalActionScope {
public:
    // Carries the intent out when this scope has an action for it; none when it has not,
    // and the search goes on outwards.
    virtual std::optional<KeyEventResult> invokeAction(const TerminalIntent& intent) = 0;

protected:
    ~TerminalActionScope() = default;
};

}  // namespace vantle
