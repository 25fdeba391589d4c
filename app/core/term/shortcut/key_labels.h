#pragma once
// Labels of keys, as the shortcut bindings store them and the help overlay captures them:
// a key that types a character is labelled with that character in upper case ("A", "1",
// "=", ";"), any other key with its name ("Tab", "Enter", "Escape", "Space", "F1",
// "Arrow Up", "Page Down", "Numpad 1"). A binding stores the label in upper case.
//
// Qt's reports, as these labels read them: the main Enter is Key_Return ("Enter"), the
// keypad's is Key_Enter ("Numpad Enter"); keypad digits and operators come with the keypad
// modifier ("Numpad 1", "Numpad Add"); Shift+Tab comes as Key_Backtab, labelled "Tab"; the
// modifier keys have no side ("Shift", "Control", "Alt", "Meta").

#include <QList>
#include <QString>
#include <Qt>

#include <optional>

// The label of a key Qt reported with these modifiers (only the keypad modifier counts);
// empty for a key without one.
QString keyLabel(int key, Qt::KeyboardModifiers modifiers);

// The first known key whose label, upper-cased, is exactly `upperLabel`; nothing when none
// is. A keypad key gives its Qt key (the keypad modifier is not part of a shortcut).
std::optional<Qt::Key> keyOfUpperLabel(const QString& upperLabel);

// The keys Qt may report for a press of `key` while Shift is held: the key itself, and on
// a US layout the character its shifted press types (Key_Plus for "=", Key_Backtab for
// Tab), so that a binding with Shift fires whichever of them arrives.
QList<Qt::Key> keysReportedWithShift(Qt::Key key);
