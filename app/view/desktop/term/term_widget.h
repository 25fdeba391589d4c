#pragma once
// The terminal pane: the body of one pane of the terminal page, showing the terminal of the
// pane's current tab in a terminal view with the workspace's colours, font and shortcut
// table, copy on select, and the right click (a paste or the context menu, as the setting
// "right_click_func" says). Each build makes a fresh view for the tab current at that
// moment: a change of the pane's tab, of the terminal font family or of the theme builds
// again. The font size is read once, when the pane starts; the first build uses 16.
//
// Command completion: while the setting "term_command_tips" is not switched off, the text
// typed since the last reset (the view's insert hook) is matched against the beginnings of
// the built-in catalogue's commands, and the matches, most used first, show in a list
// beside the cursor (CommandDropdown). The pane's key hook (handleKeyEvent) moves through
// the list with Up and Down, takes a row with Enter, which pastes the rest of its command
// without running it, and closes the list with Escape; those keys reach the shell as
// usual while no list shows. At every Enter the hook first hands the command line to
// directory tracking (TermModel::trackDirectory).
//
// Each pane also hands every output event of the workspace to the highlight pass
// (HighlightPass), which recolours the left pane's current tab.
//
// Settings that change the pane's behaviour are read at each use, so a change applies to
// the next event.

#include "vantle/ui/terminal_view.h"

#include "view/desktop/term/command_dropdown.h"

#include <QCoroTask>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class AiState;
class ConfigServiceLogic;
class HighlightPass;
class QKeyEvent;
class QVBoxLayout;
class TermLogic;
class ShortcutCommand;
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

    // The view takes the keyboard whenever its tab becomes current and when the page shows,
    // so that what the user types after opening or picking a tab reaches the shell without
    // a click into it first (a dialog that holds the keyboard hands it on when it ends).
    void takeKeyboard();

    // The view of the last build, or null while the pane has no tab.
    vantle::TerminalView* view() const { return _view; }
    double fontSize() const { return _fontSize; }

    // Completion: the text typed since the last reset, the rows offered, the selected row
    // (-1 for none), the list while it shows, where it shows (window coordinates), its
    // rebuild while it shows (none otherwise) and its scroll position.
    const QString& commandPrefix() const { return _commandPrefix; }
    const QList<ShortcutCommand*>& candidates() const { return _candidates; }
    int selectedIndex() const { return _selectedIndex; }
    CommandDropdown* dropdownEntry() const { return _dropdownEntry; }
    QPoint dropdownOffset() const { return _dropdownOffset; }
    const std::function<void()>& dropdownRefresh() const { return _dropdownRefresh; }
    const DropdownScroll& dropdownScroll() const { return _dropdownScroll; }
    // Forgets what was typed and hides the list.
    void resetCommand();

    // Directory tracking of a command line: the argument of its cd, when it has one, goes
    // to the pane's tab.
    void processCommand(const QString& line);
    void updateCurrentDirectory(const QString& argument);

    // The colours of the pane's views under the current application theme.
    static vantle::TerminalTheme termTheme();

private:
    void _build();
    void _buildWhenTabChanged();
    QCoro::Task<> _readFontSize();
    // The right click on the tab at the pointer's global position.
    QCoro::Task<> _showTermClickMenu(QPoint globalPosition, std::shared_ptr<TermModel> tab);
    void _popUpMenu(QPoint globalPosition, const QString& text, std::shared_ptr<TermModel> tab);

    // The insert hook, with the cursor cell's top-left corner in window coordinates.
    QCoro::Task<> _onInsertText(QString text, QPoint cursor);
    // Recomputes the rows offered and shows or hides the list; false when completion is
    // off or a later filtering has started, which then decides.
    QCoro::Task<bool> _filterCommands(QString prefix);
    void _sortCommands();
    void _showDropdown();
    void _hideDropdown();
    void _insertCommand(ShortcutCommand& row);
    void _refreshDropdown();

    const std::shared_ptr<TermLogic> _logic;
    const std::shared_ptr<TermState> _state;
    const std::shared_ptr<AiState> _ai;
    const std::shared_ptr<ConfigServiceLogic> _configs;
    const std::shared_ptr<HighlightPass> _highlight;
    QList<ShortcutCommand*> _candidates;
    QString _commandPrefix;
    int _selectedIndex = -1;
    QPoint _dropdownOffset;
    double _fontSize = 16;
    std::shared_ptr<TermModel> _tab;
    QPointer<vantle::TerminalView> _view;
    QVBoxLayout* _layout;
    QPointer<CommandDropdown> _dropdownEntry;
    std::function<void()> _dropdownRefresh;
    DropdownScroll _dropdownScroll;
    // Counts the filterings started, so that an older one never replaces a newer one's rows.
    uint64_t _filterings = 0;
};
