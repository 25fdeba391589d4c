// The workspace's panes: opening, closing, switching, copying and splitting tabs and the
// side panel, on tabs whose connects end at once (nothing listens on their port).

#include "term_world.h"

#include "event_loop.h"
#include "manual_timer_source.h"

#include "core/logic/host/host_service_logic.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Drives the tab and side panel logic directly and reads the outcome from its shared state: the
// tab map and current key of each pane, and the panel's width and kind. Tabs made by the fixture's
// helper have already failed to connect when it returns, yet stay listed, so pane rules can be
// checked without a server. Tabs that the logic opens itself, by copy or split, are still
// connecting after the call and must be waited for. Only the side panel test replaces the timer
// source, and it has to take its clock out again.
class TermPanes : public TermWorld {
protected:
    // The host is added on the first call and reused after that, so the tabs of one test share a
    // host and differ only by id.
    std::shared_ptr<TermModel> refusedTab(PaneSide pane = PaneSide::Left) {
        if (!_host) {
            _host = addHost(QStringLiteral("h1"), QStringLiteral("127.0.0.1"), kRefusedPort,
                            QStringLiteral("alice"), QStringLiteral("pw"), LoginKind::Password);
        }
        return open(_host, pane);
    }
    QStringList leftKeys() const { return logic->state->leftTabs.keys(); }

    std::shared_ptr<HostModel> _host;
};

TEST_F(TermPanes, ATabShowsAtOnceAndAFailedConnectSaysWhy) {
    const auto host = addHost(QStringLiteral("h1"), QStringLiteral("127.0.0.1"), kRefusedPort,
                              QStringLiteral("alice"), QStringLiteral("pw"), LoginKind::Password);
    // Taken before the first connect, because connecting raises it: the two connects below must
    // bring it to this value + 2.
    const int64_t version = host->version;
    // The task runs up to its first suspension inside this call. It is not awaited yet, so the
    // checks that follow see the state before the event loop has turned.
    QCoro::Task<std::shared_ptr<TermModel>> connecting = logic->createTerm(host, PaneSide::Left);

    // Before the connect has waited for anything, the tab is in its pane and current.
    ASSERT_EQ(logic->state->leftTabs.size(), 1);
    const QString id = leftKeys().first();
    EXPECT_EQ(logic->state->leftCurrentKey.get(), id);
    // The key is a random version 4 UUID, then "&&", then the host's id and login name. The random
    // part keeps two tabs on one host apart.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                          "[0-9a-f]{12}&&h1_alice$"))
            .match(id)
            .hasMatch())
        << id.toStdString();
    EXPECT_EQ(screen(*logic->state->leftTabs.value(id)), QStringLiteral("Connected..."));

    const auto tab = runTask(std::move(connecting));
    EXPECT_EQ(tab->id, id);
    EXPECT_EQ(tab->status.get(), TermStatus::Failed);
    // A refused TCP connection never made a client, so "Connected" is not written.
    EXPECT_TRUE(screen(*tab).startsWith(QStringLiteral("Connected...\nConnect fail: ")))
        << screen(*tab).toStdString();
    EXPECT_FALSE(tab->sshClient);

    const auto second = open(host);
    EXPECT_NE(second->id, tab->id);
    EXPECT_EQ(logic->state->leftCurrentKey.get(), second->id);
    // Each connect stamps the host and saves it, which raises its version.
    waitUntil([&] { return hosts->getHostById(QStringLiteral("h1"))->version == version + 2; });
    // The time of connection is stored even though both connects were refused.
    EXPECT_TRUE(hosts->getHostById(QStringLiteral("h1"))->lastConnection.has_value());
}

TEST_F(TermPanes, ALoginKindOfAnotherNumberFailsTheConnectNamingIt) {
    const auto host = addHost(QStringLiteral("h7"), QStringLiteral("127.0.0.1"), kRefusedPort,
                              QStringLiteral("alice"), QStringLiteral("pw"), LoginKind(7));
    const auto tab = open(host);
    EXPECT_EQ(tab->status.get(), TermStatus::Failed);
    EXPECT_TRUE(screen(*tab).contains(QStringLiteral("Connect fail: Unknown login kind 7")))
        << screen(*tab).toStdString();
    // The save made by the connect keeps the unknown number instead of replacing it with a known
    // kind.
    EXPECT_EQ(hosts->getHostById(QStringLiteral("h7"))->connectionType, LoginKind(7));
}

TEST_F(TermPanes, ClosingMovesTheLeftCurrentKeyToTheFirstTabOnlyWhenTheCurrentOneCloses) {
    const auto a = refusedTab();
    const auto b = refusedTab();
    const auto c = refusedTab();
    const auto right = refusedTab(PaneSide::Right);
    // Keys come in the order of opening. The ids start with random digits, so a map sorted by key
    // would break what "first tab" means below.
    ASSERT_EQ(leftKeys(), QStringList({a->id, b->id, c->id}));

    logic->closeTerm(b->id);
    EXPECT_EQ(leftKeys(), QStringList({a->id, c->id}));
    EXPECT_EQ(logic->state->leftCurrentKey.get(), c->id) << "a tab that is not current";
    EXPECT_TRUE(b->isClosed());

    // The left pane now holds a, c, d with d current. Its neighbour is c, so landing on a tells
    // the two rules apart.
    const auto d = refusedTab();
    logic->closeTerm(d->id);
    EXPECT_EQ(logic->state->leftCurrentKey.get(), a->id) << "the first tab, not a neighbour";

    logic->closeTerm(right->id);
    EXPECT_TRUE(logic->state->rightTabs.isEmpty());
    EXPECT_EQ(logic->state->rightCurrentKey.get(), right->id) << "the right key stays";

    // The current tab here is a, which is among those closed, so the key has to move to the one
    // tab kept.
    logic->closeOtherTerms(c->id);
    EXPECT_EQ(leftKeys(), QStringList({c->id}));
    EXPECT_EQ(logic->state->leftCurrentKey.get(), c->id);

    // No tab is left to move to, so the key goes on naming a closed tab. Whoever reads it must
    // expect a key that is missing from the map.
    logic->closeTerm(c->id);
    EXPECT_TRUE(logic->state->leftTabs.isEmpty());
    EXPECT_EQ(logic->state->leftCurrentKey.get(), c->id) << "the key of the last tab closed";

    // An unknown key prints one line per call and changes nothing; the split in particular opens
    // no right tab.
    testing::internal::CaptureStdout();
    logic->closeTerm(QStringLiteral("gone"));
    logic->copyTerm(QStringLiteral("gone"));
    logic->copyIp(QStringLiteral("gone"));
    logic->splitTerm(QStringLiteral("gone"));
    const std::string notFound = "Term with key gone not found.\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), notFound + notFound + notFound + notFound);
    EXPECT_TRUE(logic->state->rightTabs.isEmpty());
}

TEST_F(TermPanes, AFailingCloseSaysSoAndLeavesThePanesAsACloseDoes) {
    const auto first = refusedTab();
    const auto second = refusedTab();
    ASSERT_EQ(logic->state->leftCurrentKey.get(), second->id);
    // A view of the left pane that fails while it rebuilds for the change.
    const QMetaObject::Connection failing =
        QObject::connect(&logic->state->leftTabs, &ObservableSignal::changed,
                         [] { throw std::runtime_error("the view broke"); });
    testing::internal::CaptureStdout();
    // The view's exception must not leave this call, or the test would end before the captured
    // output is read.
    logic->closeTerm(second->id);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Disconnected before the checks, so that no later change of the left tabs throws again.
    QObject::disconnect(failing);

    EXPECT_NE(
        printed.find("Error while closing term " + second->id.toStdString() + ": the view broke\n"),
        std::string::npos)
        << printed;
    EXPECT_EQ(leftKeys(), QStringList{first->id});
    EXPECT_TRUE(logic->state->rightTabs.isEmpty());
    EXPECT_EQ(logic->state->leftCurrentKey.get(), first->id);
    EXPECT_TRUE(second->isClosed());
}

TEST_F(TermPanes, SwitchingCyclesTheLeftTabsAndWraps) {
    testing::internal::CaptureStdout();
    logic->switchToNextTerm();
    logic->switchToPreviousTerm();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "No terms available to switch.\nNo terms available to switch.\n");

    const auto a = refusedTab();
    // A single tab wraps onto itself: the switch is still reported, though the key stays the same.
    testing::internal::CaptureStdout();
    logic->switchToNextTerm();
    logic->switchToPreviousTerm();
    const std::string id = a->id.toStdString();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Switched to next term: " + id + "\nSwitched to previous term: " + id + "\n");
    EXPECT_EQ(logic->state->leftCurrentKey.get(), a->id);

    const auto b = refusedTab();
    const auto c = refusedTab();
    // A tab in the right pane must not join the cycle, nor move the left key away from c.
    refusedTab(PaneSide::Right);
    struct Step {
        bool next;
        QString expected;
    };
    // Starting at c, index 2 of 3: next wraps to a (0), next gives b (1), previous gives a (0),
    // and previous wraps to c (2).
    const QList<Step> steps{{true, a->id}, {true, b->id}, {false, a->id}, {false, c->id}};
    for (const Step& step : steps) {
        step.next ? logic->switchToNextTerm() : logic->switchToPreviousTerm();
        EXPECT_EQ(logic->state->leftCurrentKey.get(), step.expected);
    }
}

TEST_F(TermPanes, CopyAndSplitOpenNewConnectionsToTheSameHost) {
    const auto tab = refusedTab();
    logic->copyIp(tab->id);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("127.0.0.1"));

    // The new tab is in the map when the call returns, before its connect has ended, and it goes
    // last.
    logic->copyTerm(tab->id);
    ASSERT_EQ(logic->state->leftTabs.size(), 2);
    const QString copy = leftKeys().last();
    EXPECT_EQ(logic->state->leftCurrentKey.get(), copy);
    EXPECT_EQ(logic->state->leftTabs.value(copy)->host, tab->host);

    // The tab being split is not the current one. The new connection goes to the right pane, the
    // menu is folded to width 0, and the left pane keeps both its tabs and its key.
    logic->splitTerm(tab->id);
    EXPECT_EQ(logic->indexState->menuWidth.get(), 0);
    ASSERT_EQ(logic->state->rightTabs.size(), 1);
    const QString split = logic->state->rightTabs.keys().first();
    EXPECT_EQ(logic->state->rightCurrentKey.get(), split);
    EXPECT_EQ(logic->state->leftTabs.size(), 2);
    EXPECT_EQ(logic->state->leftCurrentKey.get(), copy);
    // Let the two connects end before the world goes.
    waitUntil([&] {
        return logic->state->rightTabs.value(split)->status.get() == TermStatus::Failed &&
               logic->state->leftTabs.value(copy)->status.get() == TermStatus::Failed;
    });
}

TEST_F(TermPanes, TheSidePanelTogglesAndSwitchesKindThroughAClosedPanel) {
    const auto clock = std::make_shared<ManualTimerSource>();
    // Installed before the first panel call, so that the delay of a switch runs on this clock and
    // passes only through advance().
    TimerSource::install(clock);
    TermState& state = *logic->state;
    logic->openRight(PanelKind::Sftp);
    EXPECT_EQ(state.rightPanelWidth.get(), kRightPanelOpenWidth);
    // Asking for the kind already open closes the panel.
    logic->openRight(PanelKind::Sftp);
    EXPECT_EQ(state.rightPanelWidth.get(), 0);
    logic->openRight(PanelKind::Monitor);
    EXPECT_EQ(state.rightPanelType.get(), PanelKind::Monitor) << "a closed panel switches at once";
    EXPECT_EQ(state.rightPanelWidth.get(), kRightPanelOpenWidth);

    // Only the width changes at once. The kind stays Monitor until the delay is over, so the panel
    // does not change its content while it closes.
    logic->openRight(PanelKind::QuickCommand);
    EXPECT_EQ(state.rightPanelWidth.get(), 0) << "an open panel of another kind closes first";
    EXPECT_EQ(state.rightPanelType.get(), PanelKind::Monitor);
    clock->advance(std::chrono::milliseconds(399));
    EXPECT_EQ(state.rightPanelWidth.get(), 0) << "the closing panel is given 400 ms";
    // 399 + 1 reaches exactly 400 ms, and both the width and the new kind are set by then.
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(state.rightPanelWidth.get(), kRightPanelOpenWidth);
    EXPECT_EQ(state.rightPanelType.get(), PanelKind::QuickCommand);

    // A kind without a view of its own is kept as it came.
    logic->openRight(PanelKind(3));
    // QuickCommand was open, so this switch too passes through the closed panel and needs the full
    // delay.
    clock->advance(std::chrono::milliseconds(400));
    EXPECT_EQ(state.rightPanelType.get(), PanelKind(3));
    EXPECT_EQ(state.rightPanelWidth.get(), kRightPanelOpenWidth);
    // The installed source is shared beyond this test, so the manual clock must not stay behind
    // for the next one.
    TimerSource::install(nullptr);
}

}  // namespace
