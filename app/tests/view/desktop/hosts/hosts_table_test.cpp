// The hosts page offscreen with real key and mouse events: the rows the filter and the
// keyword list, the empty view, the ping cells' texts and colours and when they ping, the
// delete confirmation, and the auto-sync switch with its toast.

#include "hosts_world.h"

#include "core/logic/config/config_service_logic.h"
#include "view/desktop/hosts/cloud/sync_switch.h"
#include "view/desktop/hosts/host_empty.h"
#include "view/desktop/hosts/hosts_header_view.h"
#include "view/desktop/hosts/hosts_table_cells.h"
#include "view/desktop/hosts/search_bar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using HostsTable = HostsWorld;

const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kRed(0xF4, 0x43, 0x36);

// Four hosts in two groups and none, with and without remark and order.
void storeFilterHosts(HostsTable& world) {
    world.storeGroup("g1", "Web", "FF2196F3");
    world.storeGroup("g2", "Db", "804CAF50");
    world.storeHost("h1", "Alpha", "127.0.1.3", "g1", QStringLiteral("web front"), 2);
    world.storeHost("h2", "beta", "127.0.9.9", "g2");
    world.storeHost("h3", "Gamma", "127.168.0.7", "default", QStringLiteral("db"), -1);
    world.storeHost("h4", "delta", "127.16.0.1", "g1", QStringLiteral("alpha backup"));
}

struct FilterCase {
    const char* name;
    int groupDownPresses;  // from "全部分组": 1 is "Db", 2 is "Web" (pinyin order)
    const char* typed;
    QStringList names;
};

TEST_F(HostsTable, TheFilterAndTheTypedKeywordListTheMatchingHostsByOrder) {
    storeFilterHosts(*this);
    HostsPage* page = showHostsPage();
    QLineEdit* field = page->searchBar()->keywordField();
    QComboBox* filter = page->searchBar()->groupFilter();
    ASSERT_EQ(filter->count(), 3);
    EXPECT_EQ(filter->itemText(0), "全部分组");
    EXPECT_EQ(filter->itemText(1), "Db");
    EXPECT_EQ(filter->itemText(2), "Web");

    const FilterCase cases[] = {
        {"every host: -1, none, none, 2", 0, "", {"Gamma", "beta", "delta", "Alpha"}},
        {"letter case counts; the remark matches", 0, "alpha", {"delta"}},
        {"the name in its own case", 0, "Alpha", {"Alpha"}},
        {"the first part of an address", 0, "127.0.1", {"Alpha"}},
        {"blanks around the keyword", 0, "  db  ", {"Gamma"}},
        {"a word of the remark only", 0, "front", {"Alpha"}},
        {"the dash shown for no remark is no remark", 0, "-", {}},
        {"one group, by order", 2, "", {"delta", "Alpha"}},
        {"one group and a keyword", 2, "alpha", {"delta"}},
        {"a group where nothing matches", 1, "Alpha", {}},
    };
    for (const FilterCase& c : cases) {
        field->clear();
        filter->setFocus();
        QTest::keyClick(filter, Qt::Key_Home);
        for (int i = 0; i < c.groupDownPresses; ++i) {
            QTest::keyClick(filter, Qt::Key_Down);
        }
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
        EXPECT_EQ(column(HostsTableModel::Name), c.names) << c.name;
        EXPECT_EQ(page->findChild<QStackedWidget*>()->currentWidget(), page->table()) << c.name;
    }
    EXPECT_EQ(hostsLogic->state->keyword.get(), "Alpha");
    EXPECT_EQ(hostsLogic->state->groupFilter.get(), "g2");
}

TEST_F(HostsTable, TheFilterAndTheSearchTextOutliveThePage) {
    storeFilterHosts(*this);
    HostsPage* page = showHostsPage();
    QTest::keyClicks(page->searchBar()->keywordField(), " Alp");
    InstanceRegistry::findOrPut<IndexLogic>()->navigate("/note");
    page = showHostsPage();
    EXPECT_EQ(page->searchBar()->keywordField()->text(), " Alp");
    EXPECT_EQ(column(HostsTableModel::Name), QStringList{"Alpha"});
}

TEST_F(HostsTable, TheRowsShowTheStoredFieldsAndTheGroupOrItsDefault) {
    storeGroup("g1", "Web", "802196F3");
    auto host = storeHost("h1", "a-very-long-host-name-that-will-not-fit-in-its-cell", "127.0.0.2",
                          "g1", QStringLiteral("first"));
    host->lastConnection = vesk::DateTime::fromMillisecondsSinceEpoch(
        QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)).toMSecsSinceEpoch());
    runTask(hosts->updateHost(host));
    storeHost("h2", "second", "127.0.0.3", "gone-group");
    showHostsPage();
    EXPECT_EQ(column(HostsTableModel::Remark), (QStringList{"first", "-"}));
    EXPECT_EQ(column(HostsTableModel::LastConnection), (QStringList{"2024-03-05 07:08", "-"}));
    EXPECT_EQ(column(HostsTableModel::Group), (QStringList{"Web", "默认"}));
    EXPECT_EQ(column(HostsTableModel::Name, Qt::ToolTipRole).first(),
              "a-very-long-host-name-that-will-not-fit-in-its-cell");
    const QModelIndex web = tableModel()->index(0, HostsTableModel::Group);
    EXPECT_EQ(web.data(HostsTableModel::GroupColorRole).value<QColor>(),
              QColor(0x21, 0x96, 0xF3, 0x80))
        << "the table keeps the group's alpha";
    const QModelIndex fallback = tableModel()->index(1, HostsTableModel::Group);
    EXPECT_EQ(fallback.data(HostsTableModel::GroupColorRole).value<QColor>(),
              QColor(0x2B, 0x64, 0xF6));
    // The drop-down draws the same group opaque.
    const QImage dot = page()->searchBar()->groupFilter()->itemIcon(1).pixmap(12, 12).toImage();
    EXPECT_EQ(dot.pixelColor(6, 6), QColor(0x21, 0x96, 0xF3));
    // The first column is 200 pixels; the other six share the rest, except that at the
    // window's size the widest address and a date show whole, and their columns take
    // what that needs.
    const int rest = tableView()->viewport()->width() - 200;
    EXPECT_EQ(tableView()->columnWidth(0), 200);
    int total = 0;
    for (int c = 1; c < 7; ++c) {
        total += tableView()->columnWidth(c);
    }
    EXPECT_EQ(total, rest);
    const QFontMetrics metrics(tableView()->font());
    for (const auto& [c, text] : {std::pair{int(HostsTableModel::Address), "255.255.255.255"},
                                  {int(HostsTableModel::LastConnection), "2024-03-05 07:08"}}) {
        EXPECT_EQ(metrics.elidedText(text, Qt::ElideRight, tableView()->columnWidth(c) - 24), text)
            << c;
    }
    EXPECT_EQ(tableView()->columnWidth(HostsTableModel::Remark),
              tableView()->columnWidth(HostsTableModel::Ping));
    EXPECT_EQ(tableView()->columnWidth(HostsTableModel::Remark),
              tableView()->columnWidth(HostsTableModel::Group));
}

TEST_F(HostsTable, WithNoHostStoredTheEmptyViewShowsWhateverTheFilter) {
    hostsLogic->state->keyword.set("nothing");
    hostsLogic->state->groupFilter.set("g9");
    HostsPage* page = showHostsPage();
    auto* content = page->findChild<QStackedWidget*>();
    EXPECT_EQ(content->currentWidget(), page->empty());
    EXPECT_TRUE(page->empty()->isVisible());
    storeHost("h1", "one", "127.0.0.2", "default");
    EXPECT_EQ(content->currentWidget(), page->table()) << "stored but none matching: the table";
    EXPECT_EQ(tableModel()->rowCount(), 0);
    runTask(hosts->deleteHost("h1"));
    EXPECT_EQ(content->currentWidget(), page->empty());
}

struct PingCase {
    const char* answer;
    QString text;
    QColor color;  // invalid: the ordinary text colour
};

TEST_F(HostsTable, PingCellsShowTheRoundTripInItsColour) {
    const PingCase cases[] = {
        {"0.050", "-", {}},         {"1.000", "1 ms", kGreen},    {"60.999", "60 ms", kGreen},
        {"61.0", "61 ms", kOrange}, {"100.2", "100 ms", kOrange}, {"101", "101 ms", kRed},
        {"none", "-", {}},
    };
    int n = 0;
    for (const PingCase& c : cases) {
        const QString address = QStringLiteral("127.0.0.%1").arg(10 + n);
        answerPing(address, c.answer);
        storeHost(QStringLiteral("h%1").arg(n), QStringLiteral("host %1").arg(n), address,
                  "default", std::nullopt, n);
        ++n;
    }
    showHostsPage();
    ASSERT_TRUE(eventually([&] { return hostsLogic->state->pings.size() == n; }));
    for (int row = 0; row < n; ++row) {
        const QModelIndex cell = tableModel()->index(row, HostsTableModel::Ping);
        EXPECT_EQ(cell.data().toString(), cases[row].text) << cases[row].answer;
        EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), cases[row].color)
            << cases[row].answer;
    }
    EXPECT_EQ(hostsLogic->state->pings.value("127.0.0.10"), 0);
    EXPECT_EQ(hostsLogic->state->pings.value("127.0.0.16"), -1);
    EXPECT_TRUE(pingRuns().contains("-n -c 1 -W 2 -- 127.0.0.10"));
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(runsFor(QStringLiteral("127.0.0.%1").arg(10 + i)), 1);
    }
}

TEST_F(HostsTable, TenRowsOfOneAddressAndKeystrokesDuringItsPingStartOneRun) {
    answerPing("127.0.0.5", "gated:30");
    for (int i = 0; i < 10; ++i) {
        storeHost(QStringLiteral("h%1").arg(i), QStringLiteral("same %1").arg(i), "127.0.0.5",
                  "default");
    }
    HostsPage* page = showHostsPage();
    ASSERT_TRUE(eventually([&] { return runsFor("127.0.0.5") == 1; }));
    // Each keystroke builds the rows again while the ping is still under way.
    QTest::keyClicks(page->searchBar()->keywordField(), "same");
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(page->searchBar()->keywordField(), Qt::Key_Backspace);
    }
    tableView()->viewport()->repaint();
    EXPECT_EQ(column(HostsTableModel::Ping), QStringList(10, "-"));
    openPingGate();
    ASSERT_TRUE(eventually([&] { return hostsLogic->state->pings.contains("127.0.0.5"); }));
    EXPECT_EQ(column(HostsTableModel::Ping), QStringList(10, "30 ms"));
    EXPECT_EQ(runsFor("127.0.0.5"), 1);
}

TEST_F(HostsTable, TheHeadersRefreshIconPingsEveryAddressAgain) {
    storeHost("h1", "one", "127.0.0.2", "default");
    storeHost("h2", "two", "127.0.0.3", "default");
    showHostsPage();
    ASSERT_TRUE(eventually([&] { return hostsLogic->state->pings.size() == 2; }));
    EXPECT_EQ(pingRuns().size(), 2);
    HostsHeaderView* header = tableView()->hostsHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      header->refreshIconRect().center());
    ASSERT_TRUE(eventually([&] { return pingRuns().size() == 4; }));
    EXPECT_TRUE(eventually([&] { return hostsLogic->state->pings.size() == 2; }));
    // A click on the title beside it does nothing.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      header->refreshIconRect().center() - QPoint(30, 0));
    EXPECT_EQ(hostsLogic->state->pings.size(), 2);
}

TEST_F(HostsTable, AFailedPingIsTriedAgainWhenTheRowsAreBuiltAgainAndANoReplyIsNot) {
    answerPing("127.0.0.7", "crash");
    answerPing("127.0.0.8", "none");
    storeHost("h1", "crashing", "127.0.0.7", "default");
    storeHost("h2", "silent", "127.0.0.8", "default");
    HostsPage* page = showHostsPage();
    ASSERT_TRUE(eventually([&] { return runsFor("127.0.0.7") == 1 && runsFor("127.0.0.8") == 1; }));
    ASSERT_TRUE(eventually([&] { return hostsLogic->state->pings.contains("127.0.0.8"); }));
    // Each keystroke builds the rows again; once the crashed ping has ended, a building
    // pings that address again.
    QLineEdit* field = page->searchBar()->keywordField();
    ASSERT_TRUE(eventually([&] {
        QTest::keyClick(field, 'x');
        QTest::keyClick(field, Qt::Key_Backspace);
        tableView()->viewport()->repaint();
        return runsFor("127.0.0.7") >= 2;
    }));
    EXPECT_FALSE(hostsLogic->state->pings.contains("127.0.0.7"));
    EXPECT_EQ(runsFor("127.0.0.8"), 1) << "no reply is a result, cached";
}

TEST_F(HostsTable, DeleteAsksFirstRemovesTheHostFromTheBoxAndSendsNothing) {
    storeHost("h1", "keep", "127.0.0.2", "default");
    storeHost("h2", "drop", "127.0.0.3", "default");
    showHostsPage();
    const int syncsBefore = autoSyncCalls;
    const QPoint deleteButton = deleteButtonRect(tableView()->visualRect(tableModel()->index(
                                                     rowOf("h2"), HostsTableModel::Actions)))
                                    .center();

    feedback->answerConfirm(false);
    clickInTable(deleteButton);
    ASSERT_TRUE(eventually([&] { return feedback->recorded("confirm").size() == 1; }));
    EXPECT_EQ(feedback->recorded("confirm")[0].title, "删除主机");
    EXPECT_EQ(feedback->recorded("confirm")[0].text, "是否确定删除主机 ?");
    settle();
    EXPECT_NE(hosts->getHostById("h2"), nullptr) << "取消 keeps it";

    feedback->answerConfirm(true);
    clickInTable(deleteButton);
    ASSERT_TRUE(eventually([&] { return hosts->getHostById("h2") == nullptr; }));
    restart();
    auto reopened =
        start<HostServiceLogic>([](HostServiceLogic& s) { return !s.state().hosts.isEmpty(); });
    EXPECT_EQ(reopened->fetchHostByGroupIdAndKeyword("", "").size(), 1);
    EXPECT_EQ(reopened->getHostById("h2"), nullptr);
    EXPECT_EQ(autoSyncCalls, syncsBefore) << "deleting starts no cloud sync";
    EXPECT_TRUE(server.requests().empty());
}

// The toasts the page has shown for auto-sync.
int syncToasts(const ScriptedUiFeedback& feedback) {
    int count = 0;
    for (const RecordedFeedback& item : feedback.recorded("toast")) {
        count += item.title == "自动同步已开启" &&
                 item.text == "主机、笔记、命令等相关信息将会根据设置中的配置自动加密同步" &&
                 item.toastKind == ToastKind::Success;
    }
    return count;
}

class HostsSync : public HostsWorld {
protected:
    void SetUp() override {
        HostsWorld::SetUp();
        configs = InstanceRegistry::findOrPut<ConfigServiceLogic>();
        waitUntil([&] { return !configs->state().configs.isEmpty(); });
    }
    std::optional<bool> storedOpenSync() {
        const auto item = runTask(configs->loadConfig("open_sync"));
        return item ? item->boolValue() : std::nullopt;
    }
    std::shared_ptr<ConfigServiceLogic> configs;
};

TEST_F(HostsSync, SwitchingOnThreeTimesShowsTheToastTwiceAndStoresEachChange) {
    HostsPage* page = showHostsPage();
    SyncSwitch* toggle = page->syncSwitch();
    settle();
    EXPECT_FALSE(toggle->isChecked());
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_TRUE(hostsLogic->state->openSync.get()) << "at once";
        ASSERT_TRUE(eventually([&] { return storedOpenSync() == true; }));
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_FALSE(toggle->isChecked());
        ASSERT_TRUE(eventually([&] { return storedOpenSync() == false; }));
    }
    EXPECT_EQ(syncToasts(*feedback), 2);
    EXPECT_TRUE(server.requests().empty()) << "the switch starts no sync";
}

TEST_F(HostsSync, AStoredTrueShowsTheToastOnceOnTheFirstShowingOnly) {
    runTask(configs->updateConfig("open_sync", vesk::Value(true)));
    HostsPage* page = showHostsPage();
    ASSERT_TRUE(eventually([&] { return page->syncSwitch()->isChecked(); }));
    EXPECT_EQ(syncToasts(*feedback), 1);
    InstanceRegistry::findOrPut<IndexLogic>()->navigate("/note");
    page = showHostsPage();
    settle();
    EXPECT_TRUE(page->syncSwitch()->isChecked());
    EXPECT_EQ(syncToasts(*feedback), 1);
}

}  // namespace
