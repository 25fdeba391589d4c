/*
 * Translates between Qt key codes and the labels shown and stored for them, using fixed tables for
 * named and keypad keys, arithmetic for function keys and the code point itself for character
 * keys. keyLabel() goes from key to label and keyOfUpperLabel() back from an upper-cased label;
 * both fall through to characterOf() when no table matches. The way back is not always exact,
 * since several keys can share a label. keysReportedWithShift() stands apart and only widens one
 * key to the codes that Shift may produce.
 */
#include "core/term/shortcut/key_labels.h"

#include <QChar>

namespace {

struct NamedKey {
    Qt::Key key;
    const char* label;
};

// In lookup order: of two keys with one label, the first is the one a label names.
constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Escape, "Escape"},      {Qt::Key_Tab, "Tab"},
    {Qt::Key_Backtab, "Tab"},        {Qt::Key_Backspace, "Backspace"},
    {Qt::Key_Return, "Enter"},       {Qt::Key_Insert, "Insert"},
    {Qt::Key_Delete, "Delete"},      {Qt::Key_Pause, "Pause"},
    {Qt::Key_Print, "Print Screen"}, {Qt::Key_Clear, "Clear"},
    {Qt::Key_Home, "Home"},          {Qt::Key_End, "End"},
    {Qt::Key_Left, "Arrow Left"},    {Qt::Key_Up, "Arrow Up"},
    {Qt::Key_Right, "Arrow Right"},  {Qt::Key_Down, "Arrow Down"},
    {Qt::Key_PageUp, "Page Up"},     {Qt::Key_PageDown, "Page Down"},
    {Qt::Key_Shift, "Shift"},        {Qt::Key_Control, "Control"},
    {Qt::Key_Meta, "Meta"},          {Qt::Key_Super_L, "Meta"},
    {Qt::Key_Super_R, "Meta"},       {Qt::Key_Alt, "Alt"},
    {Qt::Key_AltGr, "Alt Graph"},    {Qt::Key_CapsLock, "Caps Lock"},
    {Qt::Key_NumLock, "Num Lock"},   {Qt::Key_ScrollLock, "Scroll Lock"},
    {Qt::Key_Menu, "Context Menu"},  {Qt::Key_Space, "Space"},
};

// Keypad keys that type a character; the keypad's other keys read as the main ones.
constexpr NamedKey kKeypadKeys[] = {
    {Qt::Key_0, "Numpad 0"},
    {Qt::Key_1, "Numpad 1"},
    {Qt::Key_2, "Numpad 2"},
    {Qt::Key_3, "Numpad 3"},
    {Qt::Key_4, "Numpad 4"},
    {Qt::Key_5, "Numpad 5"},
    {Qt::Key_6, "Numpad 6"},
    {Qt::Key_7, "Numpad 7"},
    {Qt::Key_8, "Numpad 8"},
    {Qt::Key_9, "Numpad 9"},
    {Qt::Key_Plus, "Numpad Add"},
    {Qt::Key_Minus, "Numpad Subtract"},
    {Qt::Key_Asterisk, "Numpad Multiply"},
    {Qt::Key_Slash, "Numpad Divide"},
    {Qt::Key_Period, "Numpad Decimal"},
    {Qt::Key_Comma, "Numpad Decimal"},
    {Qt::Key_Equal, "Numpad Equal"},
    {Qt::Key_Enter, "Numpad Enter"},
};

// The codes from Key_F1 to Key_F35 are consecutive, which lets both directions compute the number:
// Key_F5 - Key_F1 + 1 is 5.
constexpr int kFunctionKeys = 35;  // F1 to F35

// What the keys of a US layout type with Shift held.
constexpr std::pair<Qt::Key, Qt::Key> kShiftedKeys[] = {
    {Qt::Key_Tab, Qt::Key_Backtab},
    {Qt::Key_1, Qt::Key_Exclam},
    {Qt::Key_2, Qt::Key_At},
    {Qt::Key_3, Qt::Key_NumberSign},
    {Qt::Key_4, Qt::Key_Dollar},
    {Qt::Key_5, Qt::Key_Percent},
    {Qt::Key_6, Qt::Key_AsciiCircum},
    {Qt::Key_7, Qt::Key_Ampersand},
    {Qt::Key_8, Qt::Key_Asterisk},
    {Qt::Key_9, Qt::Key_ParenLeft},
    {Qt::Key_0, Qt::Key_ParenRight},
    {Qt::Key_Minus, Qt::Key_Underscore},
    {Qt::Key_Equal, Qt::Key_Plus},
    {Qt::Key_BracketLeft, Qt::Key_BraceLeft},
    {Qt::Key_BracketRight, Qt::Key_BraceRight},
    {Qt::Key_Backslash, Qt::Key_Bar},
    {Qt::Key_Semicolon, Qt::Key_Colon},
    {Qt::Key_Apostrophe, Qt::Key_QuoteDbl},
    {Qt::Key_Comma, Qt::Key_Less},
    {Qt::Key_Period, Qt::Key_Greater},
    {Qt::Key_Slash, Qt::Key_Question},
    {Qt::Key_QuoteLeft, Qt::Key_AsciiTilde},
};

// The character a key types, when it is one: Qt numbers those keys by the character's
// upper-case code point.
std::optional<QString> characterOf(int key) {
    // Qt's codes for keys without a character, such as Key_Escape, start above the last Unicode
    // code point, so the upper bound drops them. Space is left out because it goes by its name.
    if (key <= 0 || key > 0x10FFFF || key == Qt::Key_Space) {
        return std::nullopt;
    }
    const char32_t codePoint = char32_t(key);
    if (!QChar::isPrint(codePoint)) {
        return std::nullopt;
    }
    return QString::fromUcs4(&codePoint, 1).toUpper();
}

}  // namespace

QString keyLabel(int key, Qt::KeyboardModifiers modifiers) {
    // Checked first, since a keypad 1 has the same code as the main 1 and would otherwise be
    // labelled "1". Keypad keys missing from the table, such as Home, go on to the names below.
    if (modifiers & Qt::KeypadModifier) {
        for (const NamedKey& keypad : kKeypadKeys) {
            if (keypad.key == key) {
                return QString::fromLatin1(keypad.label);
            }
        }
    }
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == key) {
            return QString::fromLatin1(named.label);
        }
    }
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + kFunctionKeys) {
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    }
    return characterOf(key).value_or(QString());
}

std::optional<Qt::Key> keyOfUpperLabel(const QString& upperLabel) {
    if (upperLabel.isEmpty()) {
        return std::nullopt;
    }
    // Table order decides between shared labels: "TAB" gives Key_Tab, not Key_Backtab, and "META"
    // gives Key_Meta.
    for (const NamedKey& named : kNamedKeys) {
        if (QString::fromLatin1(named.label).toUpper() == upperLabel) {
            return named.key;
        }
    }
    for (int i = 0; i < kFunctionKeys; ++i) {
        if (upperLabel == QStringLiteral("F%1").arg(i + 1)) {
            return Qt::Key(Qt::Key_F1 + i);
        }
    }
    for (const NamedKey& keypad : kKeypadKeys) {
        if (QString::fromLatin1(keypad.label).toUpper() == upperLabel) {
            return keypad.key;
        }
    }
    const QList<uint> codePoints = upperLabel.toUcs4();
    // Comparing with the key's own label rejects what is not in upper case: "a" yields the label
    // "A" and so finds no key. Counting code points rather than QChars lets a character outside
    // the basic plane pass as one.
    if (codePoints.size() == 1 && characterOf(int(codePoints.first())) == upperLabel) {
        return Qt::Key(codePoints.first());
    }
    return std::nullopt;
}

// The key itself comes first. Key_1 gives Key_1 and Key_Exclam; Key_A has no entry in the table
// and gives only itself.
QList<Qt::Key> keysReportedWithShift(Qt::Key key) {
    QList<Qt::Key> keys{key};
    for (const auto& [base, shifted] : kShiftedKeys) {
        if (base == key) {
            keys.append(shifted);
        }
    }
    return keys;
}
