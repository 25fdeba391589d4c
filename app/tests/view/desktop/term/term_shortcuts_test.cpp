// The eleven shortcuts on live tabs of the loopback sshd, pressed as real keys on the
// pane's terminal view: what each does, and that the keys they do not bind reach the
// shell.

#include "pane_world.h"

#include "core/index/index_logic.h"
#include "core/term/terminal_text.h"
#include "view/desktop/ai/ai_logic.h"
#include "view/desktop/index/index_navigator.h"
#include "view/desktop/term/term_actions.h"
#include "view/desktop/term/term_widget.h"

#include "vantle/terminal.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using PaneShortcuts = PaneWorld;

constexpr Qt::KeyboardModifiers kControlShift = Qt::ControlModifier | Qt::ShiftModifier;

// The buffer line whose text begins with `text` (the last such line).
int lineStartingWith(const TermModel& tab, const QString& text) {
    // The search runs from the bottom up, so the newest match wins. Matching only the start of a
    // line keeps out the echoed command, which follows the prompt. The result is -1 when no line
    // matches, and callers must check for that before using it as a position.
    const vantle::Buffer& buffer = tab.terminal->buffer();
    for (int line = buffer.height() - 1; line >= 0; --line) {
        const vantle::BufferRangeLine whole({0, line}, {tab.terminal->viewWidth(), line});
        if (fromTerminalText(buffer.getText(whole)).startsWith(text)) {
            return line;
        }
    }
    return -1;
}

// The end column is exclusive: columns 0 to 7 cover the seven characters of "COPY_42".
void select(TermModel& tab, int line, int from, int to) {
    vantle::Buffer& buffer = tab.terminal->buffer();
    tab.terminalController->setSelection(buffer.createAnchor(from, line),
                                         buffer.createAnchor(to, line));
}

// Every value the assistant's question takes from now on.
class QuestionRecorder {
public:
    // The recorder watches the same state object that the shortcut writes to, as both get it from
    // the registry. Recording each change is necessary because the question is set and then
    // emptied again at once; reading it afterwards would only give the empty string.
    QuestionRecorder() : _ai(InstanceRegistry::findOrPut<AiLogic>()->state) {
        QObject::connect(&_ai->question, &ObservableSignal::changed, &_context,
                         [this] { values.append(_ai->question.get()); });
    }
    QStringList values;

private:
    std::shared_ptr<AiState> _ai;
    // As the receiver of the connection, this object ends it when the recorder is destroyed, so
    // the lambda holding `this` is not called afterwards.
    QObject _context;
};

TEST_F(PaneShortcuts, CopyTakesTheSelectionOrTheWholeBufferAndTheAssistantAsksIt) {
    const auto tab = open(passwordHost("copy"));
    ASSERT_TRUE(waitForPrompt(*tab)) << screen(*tab).toStdString();
    showPanes();
    // Eighty lines push the first ones off the screen, which the later check for the scrollback
    // relies on.
    ASSERT_TRUE(runShows(*tab, QStringLiteral("seq 1 80"), QStringLiteral("80")));
    // The sum is written out so that the typed command does not contain the awaited text.
    // "COPY_42" can only come from the shell having run it.
    ASSERT_TRUE(runShows(*tab, QStringLiteral("echo COPY_$((6*7))"), QStringLiteral("COPY_42")));
    const int line = lineStartingWith(*tab, QStringLiteral("COPY_42"));
    ASSERT_GE(line, 0);

    select(*tab, line, 0, 7);
    press(Qt::Key_C, kControlShift);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "COPY_42");
    QuestionRecorder asked;
    press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(asked.values, QStringList({"COPY_42", ""}));

    tab->terminalController->clearSelection();
    press(Qt::Key_C, kControlShift);
    const QString whole = QGuiApplication::clipboard()->text();
    EXPECT_EQ(whole, fromTerminalText(tab->terminal->buffer().getText()));
    EXPECT_GT(tab->terminal->buffer().height(), tab->terminal->viewHeight());
    EXPECT_TRUE(whole.contains("\n1\n2\n3\n")) << "the scrollback too: " << whole.toStdString();
    EXPECT_TRUE(whole.contains("\nCOPY_42\n")) << whole.toStdString();
    asked.values.clear();
    press(Qt::Key_R, Qt::ControlModifier);
    // Without a selection the two shortcuts part ways: copying falls back to the whole buffer,
    // while the assistant is asked a fixed greeting.
    EXPECT_EQ(asked.values, QStringList({"你好", ""}));
}

TEST_F(PaneShortcuts, PasteSendsWindowsLineEndsAsLineFeedsAndControlCReachesTheShell) {
    const auto tab = open(passwordHost("paste"));
    ASSERT_TRUE(waitForPrompt(*tab)) << screen(*tab).toStdString();
    showPanes();
    // cat -A marks the end of each line with a $, which makes stray line ends visible. A terminal
    // normally turns a carriage return into a line feed, so pasting \r\n unchanged would show
    // additional lines holding only a $.
    typeLine(*tab, QStringLiteral("cat -A"));
    // cat reads plain input once the shell has ended its bracketed-paste mode.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tab->terminal->bracketedPasteMode(); }, 30000));
    QGuiApplication::clipboard()->setText(QStringLiteral("PA1\r\nPA2\r\n"));
    press(Qt::Key_V, kControlShift);
    ASSERT_TRUE(waitForScreen(*tab, QStringLiteral("PA2$"))) << screen(*tab).toStdString();
    EXPECT_EQ(catPrinted(*tab), QStringList({"PA1$", "PA2$"})) << screen(*tab).toStdString();

    // Without Shift the key goes to the shell's side as an interrupt and ends cat. The return of
    // bracketed-paste mode is the sign that the prompt is ready for input.
    press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->terminal->bracketedPasteMode(); }, 30000))
        << "the prompt is back: cat ended";
    // The job itself says it runs, so the interrupt finds it in the foreground.
    ASSERT_TRUE(runShows(*tab, QStringLiteral("sh -c 'echo STARTED_$((1+1)); exec sleep 100'"),
                         QStringLiteral("STARTED_2")));
    press(Qt::Key_C, Qt::ControlModifier);
    // Without the interrupt the echo would wait for the sleep.
    EXPECT_TRUE(runShows(*tab, QStringLiteral("echo after_$((40+2))"), QStringLiteral("after_42")))
        << screen(*tab).toStdString();
}

TEST_F(PaneShortcuts, SelectAllTakesTheLiveScreenWhileScrolledBackAndControlShiftANothing) {
    const auto tab = open(passwordHost("select"));
    ASSERT_TRUE(waitForPrompt(*tab)) << screen(*tab).toStdString();
    showPanes();
    ASSERT_TRUE(runShows(*tab, QStringLiteral("seq 1 300"), QStringLiteral("300")));
    // The view is moved to the oldest line, so selecting what is visible and selecting the live
    // screen would give different results.
    view()->verticalScrollBar()->setValue(0);

    // This combination is tried before anything is selected, so an empty selection proves that it
    // did nothing.
    press(Qt::Key_A, kControlShift);
    EXPECT_EQ(tab->terminalController->selection(), std::nullopt);

    press(Qt::Key_A, Qt::ControlModifier);
    const vantle::Buffer& buffer = tab->terminal->buffer();
    const int rows = tab->terminal->viewHeight();
    const int columns = tab->terminal->viewWidth();
    const auto selection = tab->terminalController->selection();
    ASSERT_TRUE(selection.has_value());
    EXPECT_EQ(selection->normalized(),
              vantle::BufferRangeLine({0, buffer.height() - rows}, {columns, buffer.height() - 1}));
    EXPECT_GT(buffer.height(), rows) << "there is scrollback to leave out";
}

TEST_F(PaneShortcuts, ControlNOpensASecondConnectionAndTheSwitchesWrapAround) {
    const auto host = passwordHost("switch");
    const auto first = open(host);
    ASSERT_TRUE(waitForPrompt(*first)) << screen(*first).toStdString();
    showPanes();
    // The click gives the terminal view the keyboard, which the loop below expects it to keep
    // through each switch.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton);
    ASSERT_TRUE(view()->hasFocus());
    press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic->state->leftTabs.size() == 2; }, 30000));
    // Tabs are kept in the order they were opened, so the new one is the second entry.
    const auto second = logic->state->leftTabs.entries().at(1).second;
    EXPECT_EQ(second->host, host) << "a new connection to the same host";
    ASSERT_TRUE(waitForPrompt(*second));
    const auto third = open(host);
    const QList<QString> keys = logic->state->leftTabs.keys();
    ASSERT_EQ(keys.size(), 3);
    EXPECT_EQ(logic->state->leftCurrentKey.get(), keys[2]);

    struct Step {
        Qt::Key key;
        int current;
    };
    // Each step names a key and the index of the tab expected after it. Starting from the third
    // tab, index 2, Tab goes forward and wraps to 0, then on to 1; Q goes back to 0 and wraps to
    // 2; a last Tab wraps forward again.
    const Step steps[] = {
        {Qt::Key_Tab, 0}, {Qt::Key_Tab, 1}, {Qt::Key_Q, 0}, {Qt::Key_Q, 2}, {Qt::Key_Tab, 0},
    };
    for (const Step& step : steps) {
        press(step.key, Qt::AltModifier);
        EXPECT_EQ(logic->state->leftCurrentKey.get(), keys[step.current]);
        // The pane shows the tab it switched to, and keeps the keyboard.
        EXPECT_EQ(&view()->terminal(),
                  logic->state->leftTabs.value(keys[step.current])->terminal.get());
        EXPECT_TRUE(view()->hasFocus());
    }
}

TEST_F(PaneShortcuts, ControlWClosesTheTabAndThePageStaysAfterTheLast) {
    const auto host = passwordHost("close");
    const auto first = open(host);
    const auto second = open(host);
    ASSERT_TRUE(waitForPrompt(*second));
    showPanes();
    // The page area's navigator, on the terminal page.
    auto* navigator = new IndexNavigator(RouteContext{}, window.get());
    const auto navigation = InstanceRegistry::findOrPut<IndexLogic>();
    // The navigator is registered before navigating, so that the route change below reaches it.
    // Without a real page area, the final check that the page stayed would have nothing to look
    // at.
    navigation->state->navigatorKey = navigator;
    navigation->navigate(QStringLiteral("/term"));
    press(Qt::Key_W, Qt::ControlModifier);
    // The current tab is the one closed, and the remaining tab takes its place in the pane.
    EXPECT_EQ(logic->state->leftTabs.keys(), QList<QString>{first->id});
    EXPECT_EQ(&view()->terminal(), first->terminal.get());
    press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(logic->state->leftTabs.isEmpty());
    // The pane itself outlives its last tab; only the terminal view inside it goes away.
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->isVisible());
    EXPECT_EQ(view(), nullptr) << "nothing to show";
    EXPECT_EQ(navigator->page()->objectName(), "term_page");
}

TEST_F(PaneShortcuts, TheFontKeysStoreTheSizeAsANumberHeldDownOrNotAndNeverBelowSix) {
    const auto tab = open(passwordHost("font"));
    showPanes();
    // One press and two repeats of a held-down key.
    QTest::keyPress(view(), Qt::Key_Equal, Qt::ControlModifier);
    for (int repeat = 0; repeat < 2; ++repeat) {
        // The event is built by hand in order to set its auto-repeat flag, the last argument,
        // which marks it as coming from a held-down key.
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Equal, Qt::ControlModifier, "=", true);
        QApplication::sendEvent(view(), &held);
    }
    QTest::keyRelease(view(), Qt::Key_Equal, Qt::ControlModifier);
    // getIf only succeeds when the stored value really is a double, so a size saved as text would
    // come back as nullopt and fail the comparison.
    const auto stored = [&] {
        const auto item = runTask(configs->loadConfig(QStringLiteral("term_font_size")));
        const double* size = item->value.getIf<double>();
        return size ? std::optional(*size) : std::nullopt;
    };
    waitUntil([&] { return stored() == 19.0; });
    // Three steps of one lead to 19. Both the press and the two repeats must have counted.
    EXPECT_EQ(stored(), 19.0);

    // From 6.5 a full step down would give 5.5, so the stored 6.0 shows the limit being applied.
    setSetting(QStringLiteral("term_font_size"), 6.5);
    press(Qt::Key_Minus, Qt::ControlModifier);
    waitUntil([&] { return stored() == 6.0; });
    press(Qt::Key_Minus, Qt::ControlModifier);
    // The size is already at its limit and there is no new value to wait for. Letting things
    // settle gives a wrong write the time to show up.
    settle();
    EXPECT_EQ(stored(), 6.0);
    press(Qt::Key_Equal, Qt::ControlModifier);
    waitUntil([&] { return stored() == 7.0; });
}

TEST_F(PaneShortcuts, ControlF1OpensTheHelpOverTheWindow) {
    const auto tab = open(passwordHost("help"));
    showPanes();
    EXPECT_FALSE(logic->state->overlayEntry);
    press(Qt::Key_F1, Qt::ControlModifier);
    ASSERT_TRUE(logic->state->overlayEntry);
    EXPECT_TRUE(logic->state->overlayEntry->isVisible());
    // The parent is the window and not the pane, so the help can cover everything in it.
    EXPECT_EQ(logic->state->overlayEntry->parentWidget(), window.get());
}

}  // namespace
