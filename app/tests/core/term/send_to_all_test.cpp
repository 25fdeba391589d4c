// Text sent to every tab as a command: inside a bracketed paste with the line end after the
// closing marker, or as typed input; left pane first; a tab not yet wired sends nothing;
// the console names each tab without its host's password.

#include "term_world.h"

#include "core/term/send_to_all.h"
#include "core/term/terminal_text.h"

#include "vantle/terminal.h"

#include <gtest/gtest.h>

namespace {

class SendToAll : public TermWorld {
protected:
    // The host is added on the first call and shared by all later tabs, so tabs differ only by
    // their id and pane.
    std::shared_ptr<TermModel> refusedTab(PaneSide pane) {
        if (!_host) {
            _host =
                addHost(QStringLiteral("sa"), QStringLiteral("127.0.0.1"), kRefusedPort,
                        QStringLiteral("alice"), QStringLiteral("s3cret-pw"), LoginKind::Password);
        }
        return open(_host, pane);
    }
    // Records what the tab's terminal sends, each piece apart, under the tab's name.
    void record(TermModel& tab, const QString& name) {
        // The name is copied because callers pass temporaries, while the fixture is held by
        // pointer and must outlive any sending.
        tab.terminal->onSend = [this, name](const std::u32string& text) {
            sent.append(name + QStringLiteral(": ") + fromTerminalText(text));
        };
    }

    // One list for all tabs, so that the order between tabs is checked as well as the text.
    QStringList sent;
    std::shared_ptr<HostModel> _host;
};

TEST(PasteToRun, BracketedPasteCarriesTheLineEndAfterTheMarkersElseItIsTyped) {
    struct Case {
        bool bracketed;
        QString text;
        QStringList sent;
    };
    const QString esc(QChar(0x1B));
    // Each CR LF becomes a single LF in both modes. A bracketed paste is two pieces, the second
    // just "\r"; typed input is one piece with "\n" added even after a final line end, so
    // "a\r\nb\r\n" ends in two.
    const Case cases[] = {
        {true, "echo x", {esc + "[200~echo x" + esc + "[201~", "\r"}},
        {true, "a\r\nb", {esc + "[200~a\nb" + esc + "[201~", "\r"}},
        {true, "", {esc + "[200~" + esc + "[201~", "\r"}},
        {false, "echo x", {"echo x\n"}},
        {false, "a\r\nb\r\n", {"a\nb\n\n"}},
        {false, "", {"\n"}},
    };
    for (const Case& c : cases) {
        // A new terminal for each case, so bracketed mode does not carry over to the next.
        vantle::Terminal terminal(100);
        QStringList sent;
        terminal.onSend = [&](const std::u32string& text) { sent.append(fromTerminalText(text)); };
        if (c.bracketed) {
            writeTerminal(terminal, esc + "[?2004h");
        }
        pasteToRun(terminal, c.text);
        EXPECT_EQ(sent, c.sent) << c.text.toStdString() << (c.bracketed ? " bracketed" : "");
    }
}

TEST_F(SendToAll, EveryTabOfTheLeftPaneThenOfTheRightGetsTheTextAndUnwiredTabsSendNothing) {
    // The right tab is opened first, so sending in the order of opening would fail the test.
    const auto right = refusedTab(PaneSide::Right);
    const auto left1 = refusedTab(PaneSide::Left);
    const auto unwired = refusedTab(PaneSide::Left);
    const auto left2 = refusedTab(PaneSide::Left);
    record(*right, "R");
    record(*left1, "L1");
    record(*left2, "L2");
    // Only L2 asks for bracketed paste, which is why it alone sends two pieces below.
    writeTerminal(*left2->terminal, QStringLiteral("\x1b[?2004h"));

    testing::internal::CaptureStdout();
    sendToEveryTab(*logic->state, QStringLiteral("ls\r\n-l"));
    const QString console = QString::fromStdString(testing::internal::GetCapturedStdout());

    const QString esc(QChar(0x1B));
    EXPECT_EQ(sent, QStringList({"L1: ls\n-l\n", "L2: " + esc + "[200~ls\n-l" + esc + "[201~",
                                 "L2: \r", "R: ls\n-l\n"}));
    QStringList keys;
    for (const QString& line : console.split('\n')) {
        if (line.startsWith("Key: ")) {
            // Takes the id from a line such as "Key: 7, Value: TermModel{id: 7": the part before
            // the value, less the five characters of "Key: ".
            keys.append(line.section(", Value: ", 0, 0).mid(5));
            EXPECT_TRUE(line.section(", Value: ", 1).startsWith("TermModel{id: "))
                << line.toStdString();
        }
    }
    // The unwired tab is still named on the console, in its place among the left tabs, though it
    // sent nothing.
    EXPECT_EQ(keys, QStringList({left1->id, unwired->id, left2->id, right->id}));
    // Searches the whole captured output, not just the lines that name a tab.
    EXPECT_FALSE(console.contains(QStringLiteral("s3cret-pw")));
}

}  // namespace
