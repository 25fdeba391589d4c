/*
 * Builds a window with one or two terminal panes on the workspace's shared state, sends real input
 * to them and reads back what the terminals hold. Set-up loads the settings and waits for the key
 * bindings before a test can press a key. The pane pointers belong to the window's widget tree and
 * are null while no window stands, so they are dropped together with it.
 */
#include "pane_world.h"

#include "view/common/overlays/overlay_host.h"
#include "view/desktop/term/term_actions.h"
#include "view/desktop/term/term_widget.h"

#include "vantle/terminal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QTest>

QMenu* shownMenu() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget); menu != nullptr && menu->isVisible()) {
            return menu;
        }
    }
    return nullptr;
}

void PaneWorld::SetUp() {
    SshdTermWorld::SetUp();
    // A skip in the base class ends only its own method, so it has to be asked for here before the
    // workspace starts.
    if (IsSkipped()) {
        return;
    }
    startWorkspace();
}

void PaneWorld::TearDown() {
    closeWindow();
    SshdTermWorld::TearDown();
}

void PaneWorld::startWorkspace() {
    configs = InstanceRegistry::findOrPut<ConfigServiceLogic>();
    logic = InstanceRegistry::findOrPut<TermLogic>();
    // The bindings arrive after the logic is made; a key pressed sooner would find no shortcut.
    waitUntil([&] { return !logic->state->shortcutMap.get().isEmpty(); });
}

void PaneWorld::showPanes(bool withRight) {
    window = std::make_unique<QWidget>();
    window->resize(1200, 800);
    auto* layout = new QHBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    left = new TermActions(0, window.get());
    layout->addWidget(left);
    if (withRight) {
        right = new TermActions(1, window.get());
        layout->addWidget(right);
    }
    setOverlayHost(window.get());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void PaneWorld::closeWindow() {
    // The overlay host is unset first, so it never names a window that is gone.
    setOverlayHost(nullptr);
    left = right = nullptr;
    window.reset();
}

vantle::TerminalView* PaneWorld::view(int pane) const {
    TermActions* actions = pane == 0 ? left : right;
    return actions ? actions->termWidget()->view() : nullptr;
}

void PaneWorld::press(Qt::Key key, Qt::KeyboardModifiers modifiers, int pane) {
    vantle::TerminalView* target = view(pane);
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
}

// The half added to each index aims at the cell's middle: with cells of 8 x 16, column 2 in row 1
// is (20, 24) in the viewport. The pane must exist.
QPoint PaneWorld::cellCentre(int column, int row, int pane) const {
    const vantle::TerminalView* target = view(pane);
    const QSizeF cell = target->renderTerminal().cellSize();
    const QPointF inCells((column + 0.5) * cell.width(), (row + 0.5) * cell.height());
    return target->viewport()->mapTo(window.get(), inCells.toPoint());
}

std::optional<int> PaneWorld::screenRowOf(const TermModel& tab, const QString& text) const {
    const vantle::Buffer& buffer = tab.terminal->buffer();
    const int top = buffer.height() - tab.terminal->viewHeight();
    // Runs from the bottom up, so the lowest match wins. Each line is read alone, and a text
    // broken across two is not found.
    for (int line = buffer.height() - 1; line >= top; --line) {
        const vantle::BufferRangeLine whole({0, line}, {tab.terminal->viewWidth(), line});
        if (QString::fromStdU32String(buffer.getText(whole)).contains(text)) {
            return line - top;
        }
    }
    return std::nullopt;
}

void PaneWorld::rightClick(int pane) {
    vantle::TerminalView* target = view(pane);
    QTest::mouseClick(target->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(40, 20));
}

std::optional<QString> PaneWorld::textSetting(const QString& name) {
    const auto item = runTask(configs->loadConfig(name));
    return item ? item->textValue() : std::nullopt;
}

void PaneWorld::setSetting(const QString& name, vesk::Value value) {
    runTask(configs->updateConfig(name, std::move(value)));
}

bool PaneWorld::waitForPrompt(const TermModel& tab) {
    return waitForScreen(tab, QStringLiteral("$ "));
}

QStringList PaneWorld::catPrinted(const TermModel& tab) {
    const QString text = screen(tab);
    // Starts at the last run of the command and drops the command line itself, so the output of
    // earlier runs does not count.
    QStringList lines = text.mid(text.lastIndexOf(QStringLiteral("cat -A"))).split(u'\n').mid(1);
    lines.removeIf([](const QString& line) { return !line.endsWith(u'$'); });
    return lines;
}
