/*
 * Puts a navigator into a test window, registers it with the index logic and drives it by route,
 * so tests work on the page the navigator really built. The registered pointer and the member both
 * name a child of the window, so tear-down clears them before the base class destroys it. Tabs may
 * be opened before or after the page is shown; the chip helpers need the window.
 */
#include "page_world.h"

#include "core/index/index_logic.h"
#include "core/index/index_state.h"
#include "core/logic/host/host_service_logic.h"
#include "view/common/overlays/overlay_host.h"
#include "view/desktop/index/index_navigator.h"
#include "view/desktop/term/tabs/term_chip.h"
#include "view/desktop/term/term_page.h"

#include <QPointer>
#include <QTest>

void PageWorld::TearDown() {
    InstanceRegistry::findOrPut<IndexLogic>()->state->navigatorKey = nullptr;
    navigator = nullptr;
    PaneWorld::TearDown();
}

void PageWorld::showPage(QSize size) {
    window = std::make_unique<QWidget>();
    window->resize(size);
    // The window owns the navigator; the member only points at it.
    navigator = new IndexNavigator(RouteContext{}, window.get());
    navigator->setGeometry(QRect(QPoint(), size));
    InstanceRegistry::findOrPut<IndexLogic>()->state->navigatorKey = navigator;
    setOverlayHost(window.get());
    window->show();
    window->activateWindow();
    // A failed assertion leaves just this method, so the page is then never navigated to.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    navigate(QStringLiteral("/term"));
}

void PageWorld::navigate(const QString& route) {
    InstanceRegistry::findOrPut<IndexLogic>()->navigate(route);
    QCoreApplication::processEvents();
}

TermPage* PageWorld::page() const {
    return navigator ? qobject_cast<TermPage*>(navigator->page()) : nullptr;
}

std::shared_ptr<TermModel> PageWorld::refusedTab(PaneSide pane, const QString& hostName) {
    const QString id = QStringLiteral("refused-") + hostName;
    // The id comes from the name, so a second call with the same name opens another tab on the
    // same host.
    std::shared_ptr<HostModel> host = hosts->getHostById(id);
    if (!host) {
        host = addHost(id, QStringLiteral("127.0.0.1"), kRefusedPort, QStringLiteral("alice"),
                       QStringLiteral("pw"), LoginKind::Password);
        host->name = hostName;
    }
    return open(host, pane);
}

QWidget* PageWorld::chip(const QString& id) const {
    return window ? window->findChild<QWidget*>(QStringLiteral("termChip:") + id) : nullptr;
}

void PageWorld::clickChip(const QString& id, Qt::MouseButton button) {
    auto* target = qobject_cast<TermChip*>(chip(id));
    ASSERT_NE(target, nullptr) << id.toStdString();
    QTest::mouseClick(target, button, Qt::NoModifier, target->body().center());
}

void PageWorld::hoverChip(const QString& id) {
    auto* target = qobject_cast<TermChip*>(chip(id));
    ASSERT_NE(target, nullptr) << id.toStdString();
    // Again until the chip hears it, a pixel apart each time: a chip laid out anew meanwhile
    // (its pane just took the room of the other) was not under the first one.
    int move = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The offset alternates between 0 and 1 pixel, so each try is a real move.
            QTest::mouseMove(target, target->body().center() + QPoint(move++ % 2, 0));
            return target->isHovered();
        },
        10000));
}
