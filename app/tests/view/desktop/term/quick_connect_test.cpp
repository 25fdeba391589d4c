// The quick-connect list in an empty pane and in the floating panel of the add button: the
// ten newest connections, the cards' texts, the connect through the hosts page's road, and
// the panel that goes once the focus goes.

#include "page_world.h"

#include "core/logic/host/host_service_logic.h"
#include "view/desktop/term/quick_connect/fast_connect_overlay.h"
#include "view/desktop/term/quick_connect/fast_connection.h"
#include "view/desktop/term/status/supervisory_control.h"
#include "view/desktop/term/term_page.h"

#include "vesk/binary/date_time.h"

#include <QAnimationDriver>
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using QuickConnect = PageWorld;

// The 42 seconds would show up in a format that prints seconds. The time is built as local time,
// so the expected texts hold in whatever zone the test runs.
vesk::DateTime localTime(int year, int month, int day, int hour, int minute) {
    const QDateTime at(QDate(year, month, day), QTime(hour, minute, 42), Qt::LocalTime);
    return vesk::DateTime::fromMillisecondsSinceEpoch(at.toMSecsSinceEpoch());
}

// The hosts of the cards in the list, top to bottom.
QStringList cardHosts(const QWidget* list) {
    // Cards are known by their object name, and hidden ones are left out, so the result is what
    // the list shows.
    QList<QWidget*> cards;
    for (QWidget* card : list->findChildren<QWidget*>()) {
        if (card->objectName().startsWith("fastConnection:") && card->isVisible()) {
            cards.append(card);
        }
    }
    // The order of child widgets need not be the order on the screen, so the cards are sorted by
    // their height there.
    std::sort(cards.begin(), cards.end(), [](QWidget* a, QWidget* b) {
        return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
    });
    QStringList ids;
    for (QWidget* card : cards) {
        ids.append(card->objectName().mid(QStringLiteral("fastConnection:").size()));
    }
    return ids;
}

// Null when the list has no card for that host.
QWidget* card(const QWidget* list, const QString& id) {
    return list->findChild<QWidget*>(QStringLiteral("fastConnection:") + id);
}

// The first case checks that single digits are padded with zeros, the second the last minute of a
// year.
TEST(FastConnectionDate, IsYearMonthDayHourAndMinuteWithoutSeconds) {
    EXPECT_EQ(FastConnection::_formatDate(localTime(2024, 3, 5, 9, 7)), "2024-03-05 09:07");
    EXPECT_EQ(FastConnection::_formatDate(localTime(1999, 12, 31, 23, 59)), "1999-12-31 23:59");
}

TEST_F(QuickConnect, TheListShowsTheTenNewestConnectionsAndMovesUpWhenOneIsDeleted) {
    // Twelve hosts connected an hour apart in a shuffled order, and one never connected.
    const int hours[] = {5, 11, 0, 7, 2, 9, 4, 10, 1, 8, 3, 6};
    // Hosts are added out of order, so a list that kept the order of adding would fail. The same
    // number makes the id and the hour, which makes q11 the newest.
    for (int i = 0; i < 12; ++i) {
        auto host = std::make_shared<HostModel>(
            QStringLiteral("q%1").arg(hours[i]), QStringLiteral("10.0.0.%1").arg(hours[i]), 22,
            "default", "root", std::nullopt, QStringLiteral("host %1").arg(hours[i]), std::nullopt,
            LoginKind::Password, "utf-8");
        host->lastConnection = localTime(2024, 3, 5, hours[i], 7);
        runTask(hosts->addHost(host));
    }
    runTask(hosts->addHost(std::make_shared<HostModel>("never", "10.0.0.99", 22, "default", "root",
                                                       std::nullopt, "never", std::nullopt,
                                                       LoginKind::Password, "utf-8")));
    showPage();
    QWidget* list = page()->body(0)->findChild<FastConnection*>();
    ASSERT_NE(list, nullptr);
    // Ten of the twelve fit; q1 and q0 are the oldest and stay out.
    EXPECT_EQ(cardHosts(list),
              QStringList({"q11", "q10", "q9", "q8", "q7", "q6", "q5", "q4", "q3", "q2"}));
    QWidget* newest = card(list, "q11");
    EXPECT_EQ(newest->findChild<QLabel*>("fastConnectionTitle")->text(), "host 11");
    EXPECT_EQ(newest->findChild<QLabel*>("fastConnectionSubtitle")->text(),
              "IP: 10.0.0.11 | 最后连接: 2024-03-05 11:07");
    EXPECT_EQ(newest->findChild<QLabel*>("fastConnectionTitle")->font().weight(), QFont::Bold);

    // The open list has to follow the deletion by itself. The nine left below and above q7 close
    // up, and q1, the eleventh until now, takes the last place.
    runTask(hosts->deleteHost("q7"));
    QCoreApplication::processEvents();
    EXPECT_EQ(cardHosts(list),
              QStringList({"q11", "q10", "q9", "q8", "q6", "q5", "q4", "q3", "q2", "q1"}));
}

TEST_F(QuickConnect, AHostWithoutANameShowsAQuestionMarkAndItsAddress) {
    auto nameless =
        std::make_shared<HostModel>("anon", "192.0.2.7", 22, "default", "root", std::nullopt, "",
                                    std::nullopt, LoginKind::Password, "utf-8");
    // One day later than the named host, so both have a connection time of their own.
    nameless->lastConnection = localTime(2024, 1, 2, 3, 4);
    runTask(hosts->addHost(nameless));
    auto named =
        std::make_shared<HostModel>("web", "192.0.2.8", 22, "default", "root", std::nullopt,
                                    "web server", std::nullopt, LoginKind::Password, "utf-8");
    named->lastConnection = localTime(2024, 1, 1, 3, 4);
    runTask(hosts->addHost(named));
    showPage();
    QWidget* list = page()->body(0)->findChild<FastConnection*>();
    EXPECT_EQ(card(list, "anon")->findChild<QLabel*>("fastConnectionTitle")->text(), "192.0.2.7");
    // The badge is read from a property of the card, not from a label. An empty name gives "?"
    // even though the title falls back to the address.
    EXPECT_EQ(card(list, "anon")->property("badge").toString(), "?");
    EXPECT_EQ(card(list, "web")->property("badge").toString(), "W");
}

TEST_F(QuickConnect, TheBadgeShowsTheNamesFirstWholeCharacter) {
    // Taking the first UTF-16 unit would break four of these: the rocket and the rare character
    // are two units each, the flag is four, and the accent is a unit after its letter. Letters
    // with a case come out as capitals, the accent kept.
    const struct {
        const char* name;
        const char* badge;
    } cases[] = {
        {"db 主库", "D"},
        {"杭州节点", "杭"},
        {"\U0001F680 rocket", "\U0001F680"},                  // an emoji beyond the first plane
        {"\U00020BB7野家", "\U00020BB7"},                     // a rare CJK character, two units
        {"\U0001F1E8\U0001F1F3 cn", "\U0001F1E8\U0001F1F3"},  // a flag: two characters, one glyph
        {"e\u0301cole", "E\u0301"},                           // a letter with its combining accent
    };
    // Counts the ids b1 to b6. It is reset before the second loop, which walks the cases in the
    // same order and so meets each host with its own badge.
    int number = 0;
    for (const auto& c : cases) {
        auto host = std::make_shared<HostModel>(
            QStringLiteral("b%1").arg(++number), "192.0.2.9", 22, "default", "root", std::nullopt,
            QString::fromUtf8(c.name), std::nullopt, LoginKind::Password, "utf-8");
        // The number serves as the minute as well, so no two hosts share a time.
        host->lastConnection = localTime(2024, 1, 1, 3, number);
        runTask(hosts->addHost(host));
    }
    showPage();
    QWidget* list = page()->body(0)->findChild<FastConnection*>();
    number = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(card(list, QStringLiteral("b%1").arg(++number))->property("badge").toString(),
                  QString::fromUtf8(c.badge))
            << c.name;
    }
}

TEST_F(QuickConnect, ACardOfTheEmptyPanesPanelShowsItsWholeTextsAndItsArrow) {
    auto host = std::make_shared<HostModel>("wide", "192.168.100.200", 22, "default", "root",
                                            std::nullopt, "数据库服务器-杭州-主库", std::nullopt,
                                            LoginKind::Password, "utf-8");
    host->lastConnection = localTime(2024, 12, 31, 23, 59);
    runTask(hosts->addHost(host));
    showPage();
    QWidget* panel = page()->body(0)->findChild<QWidget*>("quickConnectPanel");
    // The card is looked up inside this panel, and the arrow is measured against it, so nothing
    // below makes sense without it.
    ASSERT_NE(panel, nullptr);
    QWidget* row = card(panel, "wide");
    ASSERT_NE(row, nullptr);
    QCoreApplication::processEvents();
    // The arrow lies whole inside the panel.
    QWidget* arrow = row->findChild<QWidget*>("fastConnectionArrow");
    // The arrow's corner is carried into the panel's coordinates, because its own geometry is
    // relative to its parent.
    const QRect arrowInPanel(arrow->mapTo(panel, QPoint()), arrow->size());
    EXPECT_TRUE(panel->rect().contains(arrowInPanel));
    // The rectangle test does not see a parent in between that clips. The visible region does, and
    // equals the full rectangle only when nothing is cut.
    EXPECT_EQ(arrow->visibleRegion().boundingRect(), arrow->rect());
    // Each text shows whole in its label, on as many lines as it needs.
    for (const char* name : {"fastConnectionTitle", "fastConnectionSubtitle"}) {
        auto* label = row->findChild<QLabel*>(name);
        // Measures the text wrapped at the label's present width, with a height of 10000 standing
        // for no limit.
        const QRect needed =
            QFontMetrics(label->font())
                .boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap, label->text());
        // Wrapping cannot break everything, so a long unbroken piece can still come out wider than
        // the label.
        EXPECT_LE(needed.width(), label->width()) << name;
        EXPECT_LE(needed.height(), label->height()) << name;
        EXPECT_EQ(label->visibleRegion().boundingRect(), label->rect()) << name;
    }
}

TEST_F(QuickConnect, ACardConnectsItsHostInANewLeftTabAndShowsTheTerminalPage) {
    // A host that accepts the login, unlike the refused ones, since the test ends at a shell
    // prompt.
    const auto host = passwordHost("quick");
    host->lastConnection = localTime(2024, 1, 1, 0, 0);
    // The connection time has to be stored before the page shows, as the list is built from the
    // stored hosts.
    runTask(hosts->updateHost(host));
    showPage();
    // Leaves the terminal page and comes back. The list is looked up only afterwards, so it
    // belongs to the page shown now.
    navigate(QStringLiteral("/hosts"));
    navigate(QStringLiteral("/term"));
    QWidget* list = page()->body(0)->findChild<FastConnection*>();
    ASSERT_NE(card(list, host->id), nullptr);
    QTest::mouseClick(card(list, host->id), Qt::LeftButton);
    // Read right after the click with no events processed in between, so the click itself has to
    // give the message and open the tab.
    const auto snack = feedback->recorded("snackbar");
    ASSERT_EQ(snack.size(), 1);
    EXPECT_EQ(snack[0].title, "连接");
    EXPECT_EQ(snack[0].text, "正在连接 name quick...");
    EXPECT_EQ(snack[0].place, SnackBarPlace::Bottom);
    ASSERT_EQ(logic->state->leftTabs.size(), 1);
    const auto tab = logic->state->currentTab(0);
    EXPECT_EQ(tab->host->id, host->id);
    QCoreApplication::processEvents();
    // Null would mean that the navigator shows another page.
    ASSERT_NE(page(), nullptr) << "the terminal page";
    // The prompt proves that the tab really logged in, not just that it was opened.
    EXPECT_TRUE(waitForPrompt(*tab));
}

TEST_F(QuickConnect, TheAddButtonsPanelGoesWhenTheFocusGoesAndASecondPressReplacesIt) {
    // With a tab in the left pane, the tab row and its add button are what the test works on.
    refusedTab();
    showPage();
    QToolButton* add =
        page()->findChild<QWidget*>("termTab:0")->findChild<QToolButton*>("termTabAdd");
    QTest::mouseClick(add, Qt::LeftButton);
    // The guarded pointer turns null when the panel is destroyed, which is how the waits below
    // tell that it has gone.
    QPointer<QWidget> first = window->findChild<FastConnectOverlay*>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->width(), FastConnectOverlay::kPanelWidth);
    EXPECT_EQ(first->height(), window->height() / 2);
    // In a window of 1400 x 900 the panel stands at x 510 and y 225 and is 450 high.
    EXPECT_EQ(first->x(), (window->width() - 380) / 2);
    EXPECT_EQ(first->y(), window->height() / 4) << "centred in height";
    EXPECT_NE(first->findChild<FastConnection*>(), nullptr);

    // A click inside keeps it; a second press of the button opens another in its place.
    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCoreApplication::processEvents();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    QTest::mouseClick(add, Qt::LeftButton);
    // The first panel has to be gone before the next lookup, which could otherwise return it
    // instead of its successor.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000));
    QPointer<QWidget> second = window->findChild<FastConnectOverlay*>();
    ASSERT_NE(second, nullptr);

    // A click beside the panel takes it away.
    QTest::mouseClick(page()->statusRow(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 5000));
}

// Animation time that moves only when the test steps it.
class SteppedAnimationTime : public QAnimationDriver {
public:
    // While installed, this driver supplies the time of Qt's animations; the destructor hands that
    // back. An object of this class should therefore live no longer than the test that steps it.
    SteppedAnimationTime() { install(); }
    ~SteppedAnimationTime() override { uninstall(); }
    qint64 elapsed() const override { return _ms; }
    // The time is raised before the advance, because the running animations read elapsed() during
    // that call.
    void step(int ms) {
        _ms += ms;
        advance();
    }

private:
    qint64 _ms = 0;
};

TEST_F(QuickConnect, TheAddButtonsPanelGlidesToItsPlaceWhenTheWindowChangesSize) {
    refusedTab();
    showPage();
    // Installed before the panel opens, so its glide runs on stepped time from the start. As a
    // local it is gone again before the fixture tears the window down.
    SteppedAnimationTime time;
    QToolButton* add =
        page()->findChild<QWidget*>("termTab:0")->findChild<QToolButton*>("termTabAdd");
    QTest::mouseClick(add, Qt::LeftButton);
    QPointer<QWidget> panel = window->findChild<FastConnectOverlay*>();
    ASSERT_NE(panel, nullptr);
    const QRect before = panel->geometry();
    // The opening is not animated: no time has been stepped yet and the height is already final.
    EXPECT_EQ(before.height(), window->height() / 2) << "the first placement stands at once";

    window->resize(window->width() + 200, window->height() + 200);
    // The panel was half the window's height, so twice that plus 200 is the new window height: 450
    // gives 1100.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->height() == before.height() * 2 + 200; }));
    QCoreApplication::processEvents();
    // The goal in a window of 1600 x 1100: x 610, y 275 and a height of 550.
    const QRect after((window->width() - 380) / 2, window->height() / 4,
                      FastConnectOverlay::kPanelWidth, window->height() / 2);
    // The resize has been handled but no animation time has passed, so the panel must still have
    // its old rectangle.
    EXPECT_EQ(panel->geometry(), before) << "no jump";
    // Half of the 300 ms stepped in all: the height has to lie strictly between 450 and 550, which
    // rules out both a jump and a standstill.
    time.step(150);
    EXPECT_GT(panel->height(), before.height());
    EXPECT_LT(panel->height(), after.height());
    time.step(150);
    // After 300 ms the panel stands exactly on its goal, with no rounding left over.
    EXPECT_EQ(panel->geometry(), after);
}

}  // namespace
