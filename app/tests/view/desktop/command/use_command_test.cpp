// The send dialog: the code rebuilt from the stored command as the inputs change (literal
// values, the first of a repeated name, placeholders kept until the first keystroke), the
// text each button sends and where, and a dialog without a left current tab that stays.

#include "commands_world.h"

#include "core/term/terminal_text.h"
#include "view/desktop/command/command_dialogs.h"
#include "view/desktop/command/use_command.h"

#include "vantle/terminal.h"

#include <Qsci/qsciscintilla.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Opens tabs whose outgoing text is recorded in one list, and send dialogs on a command made from
// a plain code string. The tests can so compare the exact text, its target and its order without a
// shell answering.
class SendDialog : public CommandsWorld {
protected:
    std::shared_ptr<TermModel> refusedTab(PaneSide pane, const QString& name) {
        // The tabs of one test share a single host, added when the first of them is opened.
        if (!_host) {
            _host = addHost(QStringLiteral("sd"), QStringLiteral("127.0.0.1"), kRefusedPort,
                            QStringLiteral("alice"), QStringLiteral("pw"), LoginKind::Password);
        }
        auto tab = open(_host, pane);
        // Takes the place of the terminal's send hook, so the text ends here. The name is captured
        // by value and put in front, which lets one list show both the target and the order across
        // tabs, such as "L1: ls -la\n".
        tab->terminal->onSend = [this, name](const std::u32string& text) {
            sent.append(name + QStringLiteral(": ") + fromTerminalText(text));
        };
        return tab;
    }

    UseCommand* openFor(const QString& code) {
        auto command = std::make_shared<CommandModel>(QStringLiteral("c"), QStringLiteral("n"),
                                                      code, CommandModel::parseCodeParams(code),
                                                      QStringLiteral("2024-01-01 00:00:00"));
        // The dialog takes its command from this shared state, so it has to be set before the
        // dialog is opened. The parameters come from parsing the same code, which keeps inputs and
        // placeholders in step.
        InstanceRegistry::findOrPut<CommandLogic>()->state->usingCommand.set(command);
        openUseCommand();
        flush();
        return dialogOf<UseCommand>();
    }

    QStringList sent;
    std::shared_ptr<HostModel> _host;
};

TEST_F(SendDialog, TypedValuesRebuildTheStoredCodeAsPlainText) {
    struct Case {
        QString code;
        // One text per input, typed in order; an input left out is never touched.
        QStringList typed;
        QString shown;
    };
    // The first keystroke fills in every placeholder: with "/tmp" typed and the second input
    // untouched, the result is "cd /tmp && ls " with its trailing space. For the repeated name the
    // third input's "z" is ignored, giving "cp x y x". A value is put in as it stands, so "\1" is
    // no group reference, but a typed "{[$b]}" is itself replaced by the later parameter: "echo
    // {[$b]} {[$b]}" becomes "echo B B".
    const Case cases[] = {
        {"ls", {}, "ls"},
        {"cd {[$目录]} && ls {[$参数]}", {}, "cd {[$目录]} && ls {[$参数]}"},
        {"cd {[$目录]} && ls {[$参数]}", {"/tmp"}, "cd /tmp && ls "},
        {"echo {[$v]}", {"$HOME \\1 \\\\"}, "echo $HOME \\1 \\\\"},
        {"cp {[$a]} {[$b]} {[$a]}", {"x", "y", "z"}, "cp x y x"},
        {"echo {[$a]} {[$b]}", {"{[$b]}", "B"}, "echo B B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        UseCommand* dialog = openFor(c.code);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->codeEditor()->text(), c.code) << "as stored";
        // The heading above the inputs appears exactly when the command has parameters; "ls" has
        // none.
        EXPECT_EQ(dialog->paramsLabel()->isVisibleTo(dialog), !dialog->inputs().isEmpty());
        for (qsizetype i = 0; i < c.typed.size(); ++i) {
            QTest::keyClicks(dialog->inputs().at(i), c.typed.at(i));
        }
        EXPECT_EQ(dialog->codeEditor()->text(), c.shown);
        // Nothing was sent, so the dialog is still open. It is dismissed here to let the next case
        // find its own dialog and not this one.
        ModalOverlay::enclosing(dialog)->finish(ModalOverlay::kDismissed);
        flush();
    }

    // Typed and deleted again: the placeholder is replaced by nothing.
    UseCommand* dialog = openFor("rm {[$f]}");
    QLineEdit* input = dialog->inputs().at(0);
    EXPECT_EQ(input->placeholderText(), "f");
    QTest::keyClicks(input, "a");
    // The input is empty again but has been touched, which is a different state from never typed
    // in: the placeholder does not come back.
    QTest::keyClick(input, Qt::Key_Backspace);
    EXPECT_EQ(dialog->codeEditor()->text(), "rm ");
}

TEST_F(SendDialog, TheCurrentWindowGetsTheTextWithUnixLineEndsAndOneMoreLineEnd) {
    struct Case {
        QString code;
        QString sent;
    };
    // One "\n" is added to whatever the code holds, so a code that already ends in one is sent
    // with two. The pair "\r\n" shrinks to "\n", while a lone "\r" goes out unchanged.
    const Case cases[] = {
        {"ls -la", "L1: ls -la\n"},
        {"a\r\nb", "L1: a\nb\n"},
        {"a\rb", "L1: a\rb\n"},
        {"echo x\n", "L1: echo x\n\n"},
    };
    refusedTab(PaneSide::Left, "L0");
    const auto current = refusedTab(PaneSide::Left, "L1");
    refusedTab(PaneSide::Right, "R");
    // The key of the left pane's current tab decides the target. The neighbour L0 and the right
    // tab R are there to show up in the list if the text goes astray.
    logic->state->leftCurrentKey.set(current->id);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        sent.clear();
        UseCommand* dialog = openFor(c.code);
        QTest::mouseClick(dialog->sendCurrentButton(), Qt::LeftButton);
        flush();
        // Comparing the whole list also proves that no other tab received anything and that the
        // text went out once.
        EXPECT_EQ(sent, QStringList({c.sent}));
        EXPECT_EQ(topDialog(), nullptr) << "sent and closed";
    }
}

TEST_F(SendDialog, WithoutALeftCurrentTabNothingIsSentAndTheDialogStays) {
    refusedTab(PaneSide::Right, "R");
    // An empty key means the left pane has no current tab. The tab in the right pane must not step
    // in for it.
    logic->state->leftCurrentKey.set(QString());
    UseCommand* dialog = openFor("uptime");
    QTest::mouseClick(dialog->sendCurrentButton(), Qt::LeftButton);
    flush();
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(topDialog(), dialog);

    // Every window: both panes, left first, and the dialog closes.
    refusedTab(PaneSide::Left, "L");
    testing::internal::CaptureStdout();
    QTest::mouseClick(dialog->sendAllButton(), Qt::LeftButton);
    const QString console = QString::fromStdString(testing::internal::GetCapturedStdout());
    flush();
    // L was opened after R and still comes first, so the pane decides the order and not the time
    // of opening. L was also opened while the dialog was already showing, so the tabs are
    // collected at the click.
    EXPECT_EQ(sent, QStringList({"L: uptime\n", "R: uptime\n"}));
    EXPECT_EQ(topDialog(), nullptr);
    // One line is printed for each tab that is sent to.
    EXPECT_EQ(console.count("Key: "), 2);
    EXPECT_FALSE(console.contains("pw")) << "the host's text form never shows its password";
}

}  // namespace
