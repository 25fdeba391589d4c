#pragma once
// The hosts page's test world on top of a terminal world: the service API pointed at the
// local HTTP server, the fake ping first on PATH (so no test pings anything but what it
// means to), and the main layout (side menu and page area) as the window in which the
// page, its dialogs and its toasts show.

#include "event_loop.h"
#include "fake_ping.h"
#include "qt_printers.h"
#include "scripted_ui_feedback.h"
#include "term_world.h"

#include "core/hosts/hosts_logic.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "testing/private_home.h"
#include "testing/test_http_server.h"
#include "view/common/overlays/overlay_host.h"
#include "view/desktop/hosts/hosts_page.h"
#include "view/desktop/hosts/hosts_table.h"
#include "view/desktop/hosts/hosts_table_model.h"
#include "view/desktop/hosts/hosts_table_view.h"
#include "view/desktop/index/index_navigator.h"
#include "view/desktop/index/index_page.h"

#include <QTest>

#include <cstdlib>
#include <memory>
#include <optional>

// Runs the event loop until the condition holds; a loaded machine only waits longer.
template <class Predicate>
bool eventually(Predicate done) {
    return spinUntil(done, 30000);
}

template <class World>
class HostsWorldOf : public World {
protected:
    void SetUp() override {
        World::SetUp();
        if (::testing::Test::IsSkipped()) {
            return;
        }
        setenv("KORVANE_SERVICE_URL", server.baseUrl().c_str(), 1);
        _path = qEnvironmentVariable("PATH");
        fakePing.emplace(
            QString::fromStdString((testing_support::testRoot() / "fake-ping").string()));
        pingDir = fakePing->folder();
        useFakePing(true);
        groups = InstanceRegistry::findOrPut<GroupServiceLogic>();
        hostsLogic = InstanceRegistry::findOrPut<HostsLogic>();
        // Its registration starts the silent update check; the tests look at what follows.
        eventually([&] { return !server.requests("GET", "/versions/0").empty(); });
        World::settle();
        server.clearLog();
    }

    void TearDown() override {
        index.reset();
        setOverlayHost(nullptr);
        World::settle();
        qputenv("PATH", _path.toUtf8());
        unsetenv("KORVANE_SERVICE_URL");
        hostsLogic.reset();
        groups.reset();
        World::TearDown();
    }

public:
    // The fake first on PATH, or the system's PATH alone.
    void useFakePing(bool fake) {
        qputenv("PATH", (fake ? pingDir + ":" + _path : _path).toUtf8());
    }

    void answerPing(const QString& address, const QString& answer) {
        fakePing->answer(address, answer);
    }
    void openPingGate() { fakePing->openGate(); }
    QStringList pingRuns() const { return fakePing->runs(); }
    int runsFor(const QString& address) const { return fakePing->runsFor(address); }

    std::shared_ptr<HostModel> storeHost(const QString& id, const QString& name,
                                         const QString& address, const QString& groupId,
                                         std::optional<QString> remark = std::nullopt,
                                         std::optional<int64_t> order = std::nullopt) {
        auto host = std::make_shared<HostModel>(id, address, 22, groupId, QStringLiteral("root"),
                                                std::nullopt, name, std::move(remark),
                                                LoginKind::Password, QStringLiteral("utf-8"));
        host->order = order;
        runTask(World::hosts->addHost(host));
        return World::hosts->getHostById(id);
    }
    void storeGroup(const QString& id, const QString& name, const QString& color) {
        runTask(groups->addGroup(std::make_shared<GroupModel>(id, name, color)));
    }

    // The main layout at the program's window size, shown, with the hosts page in its page
    // area; dialogs and toasts show inside it.
    HostsPage* showHostsPage() {
        if (!index) {
            index = std::make_unique<IndexPage>();
            index->resize(1300, 800);
            index->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(index.get()));
            setOverlayHost(index.get());
        }
        InstanceRegistry::findOrPut<IndexLogic>()->navigate(QStringLiteral("/hosts"));
        return page();
    }
    HostsPage* page() const { return qobject_cast<HostsPage*>(index->navigator()->page()); }
    QString pageClass() const {
        return QString::fromLatin1(index->navigator()->page()->metaObject()->className());
    }
    HostsTableView* tableView() const { return page()->table()->view(); }
    HostsTableModel* tableModel() const { return tableView()->hostsModel(); }

    // The text of one column for every listed row, top to bottom.
    QStringList column(int column, int role = Qt::DisplayRole) const {
        QStringList texts;
        HostsTableModel* model = tableModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            texts.append(model->index(row, column).data(role).toString());
        }
        return texts;
    }

    // The centre of a cell, or of a rectangle inside it, in the table's viewport.
    QPoint cellPoint(int row, int column) const {
        return tableView()->visualRect(tableModel()->index(row, column)).center();
    }
    int rowOf(const QString& id) const {
        for (int row = 0; row < tableModel()->rowCount(); ++row) {
            if (tableModel()->hostAt(row)->id == id) {
                return row;
            }
        }
        return -1;
    }
    void clickInTable(const QPoint& at) {
        QTest::mouseClick(tableView()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    testing_support::TestHttpServer server;
    std::optional<FakePing> fakePing;
    QString pingDir;
    std::shared_ptr<GroupServiceLogic> groups;
    std::shared_ptr<HostsLogic> hostsLogic;
    std::unique_ptr<IndexPage> index;

private:
    QString _path;
};

using HostsWorld = HostsWorldOf<TermWorld>;
using LiveHostsWorld = HostsWorldOf<SshdTermWorld>;
