// The shortcut help over the window: rebinding a key through its key box, toggling a
// modifier, and its place and height as it closes and opens again, driven by real clicks
// and keys.

#include "pane_world.h"

#include "core/term/term_logic.h"
#include "view/desktop/term/shortcut/shortcut_key_box.h"
#include "view/desktop/term/term_actions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using ShortcutHelp = PaneWorld;

// The help widget the state currently holds. The tests check it against null right after pressing
// Ctrl+F1, since the helpers below call into it without a check.
QWidget* overlay(const TermLogic& logic) {
    return logic.state->overlayEntry.data();
}

// Finds the box by its object name. The tests call this again after an edit instead of keeping the
// pointer, because a redraw may have put a new box in the old one's place.
ShortcutKeyBox* keyBox(QWidget* overlay, const QString& name) {
    return overlay->findChild<ShortcutKeyBox*>(QStringLiteral("shortcutKey:") + name);
}

// The row has to exist, as it is used without a check. Within the row the button is found by its
// text, and a label that no button carries gives null.
QPushButton* modifierButton(QWidget* overlay, const QString& name, const QString& label) {
    QWidget* row = overlay->findChild<QWidget*>(QStringLiteral("shortcutRow:") + name);
    for (QPushButton* button : row->findChildren<QPushButton*>()) {
        if (button->text() == label) {
            return button;
        }
    }
    return nullptr;
}

// A click in the middle of a widget, with the events a pointer makes.
void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// The binding of that name as the setting "shortcuts" now holds it.
class StoredBindings {
public:
    // A setting that is not stored yet is read as an empty array, so a lookup then finds nothing
    // instead of failing on missing text.
    explicit StoredBindings(const std::optional<QString>& text)
        : _bindings(ShortcutModel::listFromJson(text.value_or("[]")).bindings) {}
    // The tests use the result at once through "->", so they may only ask for names that the
    // stored list surely holds.
    std::optional<ShortcutModel> operator[](const QString& name) const {
        for (const ShortcutModel& binding : _bindings) {
            if (binding.name == name) {
                return binding;
            }
        }
        return std::nullopt;
    }

private:
    QList<ShortcutModel> _bindings;
};

TEST_F(ShortcutHelp, AKeyCapturedForNextTermSwitchesInEveryPaneAndAfterARestart) {
    const auto host = passwordHost("rebind");
    // The left pane gets two tabs, which is the least that shows a switch, and the right pane one.
    // The tab opened last is the current one, so the left pane starts on "second".
    const auto first = open(host);
    const auto second = open(host);
    const auto right = open(host, PaneSide::Right);
    ASSERT_TRUE(waitForPrompt(*right));
    showPanes(true);
    press(Qt::Key_F1, Qt::ControlModifier);
    QWidget* help = overlay(*logic);
    ASSERT_NE(help, nullptr);

    click(keyBox(help, "next_term"));
    // The key goes to whatever has the focus, as a real one would. It reaches the key box only
    // because the click before gave the box the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    // The edit is stored in the background, so the test waits until the setting holds it before
    // reading the binding as a whole.
    waitUntil(
        [&] { return StoredBindings(textSetting("shortcuts"))["next_term"]->targetKey == "F5"; });
    const auto stored = StoredBindings(textSetting("shortcuts"))["next_term"];
    EXPECT_EQ(stored->targetKey, "F5");
    // A capture replaces the key and leaves the modifiers alone: the default Alt+Tab becomes
    // Alt+F5, not a bare F5.
    EXPECT_TRUE(stored->isAltEnabled);
    EXPECT_EQ(StoredBindings(textSetting("shortcuts"))["copy"]->targetKey, "C")
        << "the whole list is stored";
    EXPECT_EQ(keyBox(help, "next_term")->text(), "F5");

    EXPECT_EQ(logic->state->leftCurrentKey.get(), second->id);
    // With two tabs the switch wraps round: from "second", the last one, it goes to "first", and
    // the next press leads back. The last argument picks the pane that gets the key, 0 for the
    // left and 1 for the right.
    press(Qt::Key_F5, Qt::AltModifier, 0);
    EXPECT_EQ(logic->state->leftCurrentKey.get(), first->id);
    press(Qt::Key_F5, Qt::AltModifier, 1);
    EXPECT_EQ(logic->state->leftCurrentKey.get(), second->id) << "the right pane switches the left";
    press(Qt::Key_Tab, Qt::AltModifier, 0);
    EXPECT_EQ(logic->state->leftCurrentKey.get(), second->id) << "Alt+Tab is bound no more";

    // The window goes first, because its widgets still use the state that the restart destroys.
    closeWindow();
    restart();
    startWorkspace();
    // After the restart the table can only have been built from the stored list, so this covers
    // the way from the click to the setting and back.
    EXPECT_EQ(
        logic->state->shortcutMap.get().value(QKeyCombination(Qt::AltModifier, Qt::Key_F5)).name,
        "NextTermIntent");
    EXPECT_FALSE(
        logic->state->shortcutMap.get().contains(QKeyCombination(Qt::AltModifier, Qt::Key_Tab)));
}

// One key pressed into an open capture. The field "stored" is the upper-case label, which is both
// what the binding keeps and what the box then shows.
struct CaptureCase {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* stored;
};

TEST_F(ShortcutHelp, TheKeyBoxTakesTheFirstKeyPressedWhateverItIs) {
    const auto tab = open(passwordHost("capture"));
    showPanes();
    press(Qt::Key_F1, Qt::ControlModifier);
    QWidget* help = overlay(*logic);
    ASSERT_NE(help, nullptr);
    // The rows a capture could easily treat as special: Tab would normally move the focus, Escape
    // would normally cancel, and Shift or Control would normally wait for a second key. Here each
    // is taken as the key itself. Backtab is stored as "TAB", and the keypad's 7 stays apart from
    // the plain one.
    const CaptureCase cases[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "TAB"},
        {"Shift+Tab as a keyboard reports it", Qt::Key_Backtab, Qt::ShiftModifier, "TAB"},
        {"Shift pressed first", Qt::Key_Shift, Qt::ShiftModifier, "SHIFT"},
        {"Control pressed first", Qt::Key_Control, Qt::ControlModifier, "CONTROL"},
        {"a letter", Qt::Key_G, Qt::NoModifier, "G"},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "ESCAPE"},
        {"keypad 7", Qt::Key_7, Qt::KeypadModifier, "NUMPAD 7"},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, "PAGE DOWN"},
    };
    for (const CaptureCase& c : cases) {
        click(keyBox(help, "copy"));
        // Stops the test here if the click did not open the capture. The keys below would
        // otherwise go to another widget, and the failure would be harder to place.
        ASSERT_EQ(QApplication::focusWidget(), keyBox(help, "copy")) << c.what;
        // Sends a press without its release, so the checks that follow show that the capture ends
        // with the press already.
        QTest::keyPress(QApplication::focusWidget(), c.key, c.modifiers);
        // Index 1 is "copy", the second of the default bindings.
        EXPECT_EQ(logic->state->shortcutModels.at(1).targetKey, c.stored) << c.what;
        EXPECT_EQ(keyBox(help, "copy")->text(), c.stored) << c.what;
        // The capture has ended: the panel keeps the focus, and a second key binds nothing.
        EXPECT_EQ(QApplication::focusWidget(), help) << c.what;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        EXPECT_EQ(logic->state->shortcutModels.at(1).targetKey, c.stored) << c.what;
    }
    // The loop stores eight captures one after the other. Waiting for the last of them, "PAGE
    // DOWN", makes sure that the setting ends with the newest value and not with one that was
    // overtaken.
    waitUntil(
        [&] { return StoredBindings(textSetting("shortcuts"))["copy"]->targetKey == "PAGE DOWN"; });

    // Keys without a label, releases and held-down repeats leave the capture open.
    click(keyBox(help, "copy"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_VolumeUp);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_H);
    // Built by hand for its last argument, which marks the event as a repeat of a key that is held
    // down.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_J, Qt::NoModifier, "j", true);
    QApplication::sendEvent(QApplication::focusWidget(), &held);
    EXPECT_EQ(logic->state->shortcutModels.at(1).targetKey, "PAGE DOWN");
    // The key K proves that the capture was still open. Without it, the check above would also
    // pass if one of the ignored events had closed the box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K);
    EXPECT_EQ(logic->state->shortcutModels.at(1).targetKey, "K");
}

TEST_F(ShortcutHelp, AModifierClickTogglesItAndAnEmptyKeyShowsNone) {
    const auto tab = open(passwordHost("toggle"));
    showPanes();
    press(Qt::Key_F1, Qt::ControlModifier);
    QWidget* help = overlay(*logic);
    ASSERT_NE(help, nullptr);
    // The property "on" holds the state the button is drawn with, so it is checked apart from the
    // stored binding and the shortcut table.
    EXPECT_FALSE(modifierButton(help, "next_term", "Ctrl")->property("on").toBool());
    click(modifierButton(help, "next_term", "Ctrl"));
    EXPECT_TRUE(modifierButton(help, "next_term", "Ctrl")->property("on").toBool());
    waitUntil([&] { return StoredBindings(textSetting("shortcuts"))["next_term"]->isCtrlEnabled; });
    // The binding starts as Alt+Tab. With Ctrl added, it has to be found under Ctrl+Alt+Tab, and
    // the table must follow without a restart.
    EXPECT_EQ(logic->state->shortcutMap.get()
                  .value(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Tab))
                  .name,
              "NextTermIntent");
    click(modifierButton(help, "next_term", "Ctrl"));
    EXPECT_FALSE(modifierButton(help, "next_term", "Ctrl")->property("on").toBool());

    // Index 4 is "ai". Its key is cleared through the logic because a capture cannot do it: a key
    // without a label is ignored there. The open help has to show the change although it did not
    // come from its own widgets.
    ShortcutModel keyless = logic->state->shortcutModels.at(4);
    keyless.targetKey.clear();
    logic->updateShortcutModel(4, keyless);
    EXPECT_EQ(keyBox(help, "ai")->text(), "None");
}

TEST_F(ShortcutHelp, ItClosesToNothingAndReopensAtTheWindowsHeightThen) {
    const auto tab = open(passwordHost("place"));
    ASSERT_TRUE(waitForPrompt(*tab));
    showPanes();
    press(Qt::Key_F1, Qt::ControlModifier);
    QWidget* help = overlay(*logic);
    ASSERT_NE(help, nullptr);
    // 800 wide in the middle, 0.6 of the window's height, its bottom edge (800 - 480) / 2
    // above the window's.
    EXPECT_EQ(help->geometry(), QRect(200, 160, 800, 480));
    EXPECT_EQ(QApplication::focusWidget(), help);

    // A click into the terminal takes the keyboard; the help stays.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton);
    EXPECT_TRUE(view()->hasFocus());
    EXPECT_TRUE(help->isVisible());
    // Opening it again while it is open only draws it again.
    press(Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(overlay(*logic), help);
    EXPECT_EQ(help->geometry(), QRect(200, 160, 800, 480));

    // The close button hides the widget and sets the height to 0 but does not delete it, so the
    // pointer stays valid for the checks below.
    click(help->findChild<QWidget*>("shortcutOverlayClose"));
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(logic->state->overlayHeight.get(), 0);
    // Resized while the help is closed, so the new size can only come from the moment it opens
    // again.
    window->resize(1400, 1000);
    // Gives the terminal the focus first, so the last line of the test shows that reopening takes
    // it away again.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton);
    press(Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(overlay(*logic), help) << "the entry is kept";
    EXPECT_TRUE(help->isVisible());
    // The same rule for 1400 by 1000: left edge (1400 - 800) / 2 = 300, height 0.6 * 1000 = 600,
    // gap below (1000 - 600) / 2 = 200, and so the top edge at 1000 - 200 - 600 = 200.
    EXPECT_EQ(help->geometry(), QRect(300, 200, 800, 600));
    EXPECT_EQ(QApplication::focusWidget(), help);
}

TEST_F(ShortcutHelp, ItRedrawsEveryEditAfterTheLastTabHasClosed) {
    const auto tab = open(passwordHost("alone"));
    showPanes();
    press(Qt::Key_F1, Qt::ControlModifier);
    QWidget* help = overlay(*logic);
    ASSERT_NE(help, nullptr);
    // The page drops the pane with its last tab; the help stays open.
    logic->closeTerm(tab->id);
    // Does by hand what the page does once the pane has no tab left. The pointer is cleared so
    // that nothing later in the fixture touches the deleted pane.
    delete left;
    left = nullptr;
    ASSERT_TRUE(help->isVisible());

    click(modifierButton(help, "next_term", "Ctrl"));
    // Qt carries out a deleteLater() only when its event is delivered. Delivering these events
    // here removes widgets that a redraw has given up, so the lookup that follows finds the
    // current button and not its predecessor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(modifierButton(help, "next_term", "Ctrl")->property("on").toBool());

    click(keyBox(help, "copy"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(keyBox(help, "copy")->text(), "G");
    // The capture has ended: a second key binds nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_H);
    EXPECT_EQ(logic->state->shortcutModels.at(1).targetKey, "G");
}

}  // namespace
