#pragma once
// Terminal panes in a window as the terminal page places them, on live tabs of the
// loopback sshd, with the settings and the key bindings loaded as start-up leaves them.
// Keys and clicks are real Qt events sent to the widgets; the window is the overlay host,
// so the shortcut help opens over it.

#include "term_world.h"

#include "core/logic/config/config_service_logic.h"

#include "vantle/buffer_range.h"
#include "vantle/ui/terminal_view.h"

#include <QPoint>
#include <QWidget>

#include <memory>
#include <optional>

class QMenu;
class TermActions;

// The menu open on the screen, if any.
QMenu* shownMenu();

class PaneWorld : public SshdTermWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // The settings and the bindings of a start, after `restart` as well.
    void startWorkspace();
    // A window of 1200 x 800 with the left pane and, when asked, the right one.
    void showPanes(bool withRight = false);
    void closeWindow();

    // The current view of a pane.
    vantle::TerminalView* view(int pane = 0) const;
    // A key press and release on the pane's view.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int pane = 0);
    // The window coordinates of a cell of the pane's screen (row 0 the top visible row).
    QPoint cellCentre(int column, int row, int pane = 0) const;
    // The screen row of the last line holding `text`, or nothing.
    std::optional<int> screenRowOf(const TermModel& tab, const QString& text) const;
    // A right click on the pane's view.
    void rightClick(int pane = 0);

    std::optional<QString> textSetting(const QString& name);
    void setSetting(const QString& name, vesk::Value value);
    // The prompt has shown: the shell reads what is typed.
    static bool waitForPrompt(const TermModel& tab);
    // What `cat -A` printed: the lines ending in "$" after its command line. A carriage
    // return that reached it shows as a line "$" of its own (the pty reads CR as a line end).
    static QStringList catPrinted(const TermModel& tab);

    std::shared_ptr<ConfigServiceLogic> configs;
    std::unique_ptr<QWidget> window;
    TermActions* left = nullptr;
    TermActions* right = nullptr;
};
