// The one road to a new tab, end to end against the loopback sshd: a click on a row opens
// a live left tab and shows the terminal page, batch connect opens the ticked hosts in
// ticking order and skips one deleted meanwhile, and an unknown id changes nothing.

#include "hosts_world.h"

#include "core/menu/menu_logic.h"
#include "view/desktop/hosts/hosts_table_cells.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const QString kPrompt = QStringLiteral("$ ");

class HostsConnect : public LiveHostsWorld {
protected:
    QString selectedMenu() const {
        return InstanceRegistry::findOrPut<MenuLogic>()->state->selected.get();
    }
    // The hosts of the left tabs in tab order.
    QStringList leftTabHosts() const {
        QStringList ids;
        for (const auto& [key, tab] : logic->state->leftTabs.entries()) {
            ids.append(tab->host->id);
        }
        return ids;
    }
    void tick(const QString& id) {
        clickInTable(checkBoxRect(tableView()->visualRect(
                                      tableModel()->index(rowOf(id), HostsTableModel::Name)))
                         .center());
    }
};

TEST_F(HostsConnect, ARowClickOpensALeftTabAtThePromptAndShowsTheTerminalPage) {
    passwordHost("h1");
    showHostsPage();
    ASSERT_EQ(tableModel()->rowCount(), 1);
    EXPECT_EQ(selectedMenu(), "hosts");
    clickInTable(cellPoint(0, HostsTableModel::Address));
    ASSERT_EQ(logic->state->leftTabs.size(), 1);
    EXPECT_EQ(leftTabHosts(), QStringList{"h1"});
    EXPECT_EQ(selectedMenu(), "term");
    EXPECT_EQ(pageClass(), "TermPage");
    const auto tab = logic->state->leftTabs.entries().first().second;
    EXPECT_TRUE(waitForScreen(*tab, kPrompt)) << screen(*tab).toStdString();
    EXPECT_TRUE(runShows(*tab, "echo hosts-$((6*7))", "hosts-42"));
}

TEST_F(HostsConnect, BatchConnectOpensTheTickedHostsInTickingOrderAndSkipsADeletedOne) {
    passwordHost("h1");
    passwordHost("h2");
    passwordHost("h3");
    HostsPage* page = showHostsPage();
    QToolButton* batch = page->table()->batchButton();
    EXPECT_FALSE(batch->isVisible());
    tick("h3");
    EXPECT_TRUE(batch->isVisible());
    EXPECT_EQ(batch->toolTip(), "批量连接");
    tick("h1");
    tick("h2");
    tick("h2");  // cleared
    tick("h2");  // ticked again: last now
    EXPECT_EQ(hostsLogic->state->selectedHosts.keys(), (QStringList{"h3", "h1", "h2"}));
    EXPECT_EQ(tableModel()->index(rowOf("h1"), 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    runTask(hosts->deleteHost("h1"));
    EXPECT_TRUE(batch->isVisible()) << "a deleted host keeps its tick";

    QTest::mouseClick(batch, Qt::LeftButton);
    EXPECT_EQ(leftTabHosts(), (QStringList{"h3", "h2"}));
    EXPECT_TRUE(hostsLogic->state->selectedHosts.isEmpty());
    EXPECT_EQ(selectedMenu(), "term");
    EXPECT_EQ(pageClass(), "TermPage");
    for (const auto& [key, tab] : logic->state->leftTabs.entries()) {
        EXPECT_TRUE(waitForScreen(*tab, kPrompt)) << screen(*tab).toStdString();
    }
}

TEST_F(HostsConnect, AnUnknownIdChangesNeitherThePageNorTheMenu) {
    passwordHost("h1");
    showHostsPage();
    hostsLogic->newConnectTerm("no-such-host");
    EXPECT_TRUE(logic->state->leftTabs.isEmpty());
    EXPECT_EQ(selectedMenu(), "hosts");
    EXPECT_EQ(pageClass(), "HostsPage");
}

}  // namespace
