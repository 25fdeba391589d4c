#include "vantle/ui/terminal_key_mapping.h"

#include "vantle/terminal_input_handler.h"

#include <gtest/gtest.h>

#include <QString>

namespace vantle {
namespace {

using K = TerminalKey;

struct QtKeyCase {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    std::optional<TerminalKey> key;
    TerminalModifiers expected;
};

TEST(KeyToTerminalKey, MapsQtKeysAndModifiers) {
    const Qt::KeyboardModifiers none;
    const QtKeyCase cases[] = {
        {"Return is enter", Qt::Key_Return, none, K::enter, {}},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, K::numpadEnter, {}},
        {"Tab", Qt::Key_Tab, none, K::tab, {}},
        {"Shift+Tab arrives as Backtab",
         Qt::Key_Backtab,
         Qt::ShiftModifier,
         K::tab,
         {.shift = true}},
        {"Backtab alone still means Shift", Qt::Key_Backtab, none, K::tab, {.shift = true}},
        {"Control+Alt+letter",
         Qt::Key_A,
         Qt::ControlModifier | Qt::AltModifier,
         K::keyA,
         {.ctrl = true, .alt = true}},
        {"Meta is not passed", Qt::Key_Z, Qt::MetaModifier, K::keyZ, {}},
        {"Delete", Qt::Key_Delete, none, K::deleteKey, {}},
        {"Print is the print-screen key", Qt::Key_Print, none, K::printScreen, {}},
        {"F24", Qt::Key_F24, Qt::ShiftModifier, K::f24, {.shift = true}},
        {"Super", Qt::Key_Super_L, none, K::superKey, {}},
        {"double quote", Qt::Key_QuoteDbl, none, K::quote, {}},
        {"keypad digit", Qt::Key_5, Qt::KeypadModifier, K::numpad5, {}},
        {"keypad Home (Num Lock off)", Qt::Key_Home, Qt::KeypadModifier, K::home, {}},
        {"main-block digit", Qt::Key_5, none, K::digit5, {}},
        {"keypad 5 with Num Lock off is no key",
         Qt::Key_Clear,
         Qt::KeypadModifier,
         std::nullopt,
         {}},
        {"no counterpart", Qt::Key_Exclam, none, std::nullopt, {}},
        {"single quote has no member", Qt::Key_Apostrophe, none, std::nullopt, {}},
        {"unknown key", Qt::Key_unknown, none, std::nullopt, {}},
    };
    for (const QtKeyCase& c : cases) {
        const auto press = keyToTerminalKey(c.qtKey, c.modifiers);
        ASSERT_EQ(press.has_value(), c.key.has_value()) << c.name;
        if (!press) {
            continue;
        }
        EXPECT_EQ(toString(press->key), toString(*c.key)) << c.name;
        EXPECT_EQ(press->modifiers.shift, c.expected.shift) << c.name;
        EXPECT_EQ(press->modifiers.ctrl, c.expected.ctrl) << c.name;
        EXPECT_EQ(press->modifiers.alt, c.expected.alt) << c.name;
    }
}

// The view hands Qt's keys straight to the terminal: Shift+Tab must reach the keytab's
// Shift+Tab line, not plain Tab.
TEST(KeyToTerminalKey, ShiftTabFromQtSendsBacktabSequence) {
    const auto press = keyToTerminalKey(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(press);
    EXPECT_EQ(defaultInputHandler()->call({press->key, press->modifiers, {}}), U"\033[Z");
}

TEST(CharToTerminalKey, TakesOneCharacterOfTheMainBlock) {
    const struct {
        QString text;
        std::optional<TerminalKey> key;
    } cases[] = {
        {"a", K::keyA},
        {"A", K::keyA},
        {"z", K::keyZ},
        {"1", K::digit1},
        {"0", K::digit0},
        {" ", K::space},
        {"\"", K::quote},
        {"`", K::backquote},
        {"\\", K::backslash},
        {"/", K::slash},
        {"'", std::nullopt},
        {"!", std::nullopt},
        {"ab", std::nullopt},
        {"", std::nullopt},
        {QString::fromUtf8("\u00e9"), std::nullopt},
        {QString::fromUtf8("\U0001F600"), std::nullopt},  // two code units
    };
    for (const auto& c : cases) {
        const auto key = charToTerminalKey(c.text);
        EXPECT_EQ(key ? toString(*key) : "none", c.key ? toString(*c.key) : "none")
            << c.text.toStdString();
    }
}

}  // namespace
}  // namespace vantle
