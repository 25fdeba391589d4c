#pragma once
// The terminal pane: the body of one pane of the terminal page, showing the terminal of the
// pane's current tab in a terminal view with the workspace's colours, font and shortcut
// table, copy on select, and the right click (a paste or the context menu, as the setting
// "right_click_func" says). Each build makes a fresh view for the tab current at that
// moment: a change of the pane's tab, of the terminal font family or of the theme builds
// again. The font size is read once, when the pane starts; the first build uses 16.
//
// Hooks for the work that hangs on the pane: handleKeyEvent sees every key event of the
// view first (completion and directory tracking answer there); each build sets the new
// view's hooks in one place (_build), where typed text (onInsertText) is handed on.
//
// Each pane also hands every output event of the workspace to the highlight pass
// (HighlightPass), which recolours the left pane's current tab.
//
// Settings that change the pane's behaviour are read at each use, so a change applies to
// the next event.

#include "vantle/ui/terminal_view.h"

#include <QCoroTask>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class AiState;
class ConfigServiceLogic;
class HighlightPass;
class QKeyEvent;
class QVBoxLayout;
class TermLogic;
class TermModel;
class TermState;

class TermWidget : public QWidget {
    Q_OBJECT
public:
    // `pane` 0 is the left pane, any other value the right.
    explicit TermWidget(int pane, QWidget* parent = nullptr);
    ~TermWidget() override;

    const int pane;

    // The view's key hook: handled stops the key here, ignored lets the shortcut table and
    // then the shell have it.
    std::optional<vantle::KeyEventResult> handleKeyEvent(vantle::TerminalView& view,
                                                         QKeyEvent& event);

    // The view of the last build, or null while the pane has no tab.
    vantle::TerminalView* view() const { return _view; }
    double fontSize() const { return _fontSize; }

    // The colours of the pane's views under the current application theme.
    static vantle::TerminalTheme termTheme();

private:
    void _build();
    void _buildWhenTabChanged();
    QCoro::Task<> _readFontSize();
    // The right click on the tab at the pointer's global position.
    QCoro::Task<> _showTermClickMenu(QPoint globalPosition, std::shared_ptr<TermModel> tab);
    void _popUpMenu(QPoint globalPosition, const QString& text, std::shared_ptr<TermModel> tab);

    const std::shared_ptr<TermLogic> _logic;
    const std::shared_ptr<TermState> _state;
    const std::shared_ptr<AiState> _ai;
    const std::shared_ptr<ConfigServiceLogic> _configs;
    const std::shared_ptr<HighlightPass> _highlight;
    double _fontSize = 16;
    std::shared_ptr<TermModel> _tab;
    QPointer<vantle::TerminalView> _view;
    QVBoxLayout* _layout;
};
