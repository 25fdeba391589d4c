#pragma once
// The terminal workspace's controller, one shared instance found in the instance registry
// and never removed, so tabs and their connections outlive the terminal page. It is the
// only owner of tabs: it opens them (createTerm), closes, copies, splits and switches them,
// opens the side panel, and carries the broadcast of shell output (onDataWritten).
//
// Workspace operations write short diagnostic lines to standard output ("Term with key <id>
// not found."); a failed connect is written into the tab's own terminal.
//
// It also keeps the key bindings (term_logic_shortcuts.cpp): loaded from the setting
// "shortcuts" at its start, or the defaults stored there on the first start, and the
// shortcut table built from them.

#include "core/index/index_state.h"
#include "core/term/term_output_events.h"
#include "core/term/term_state.h"

#include <QCoroTask>

#include <cstdint>
#include <memory>

class CertificateServiceLogic;
class ConfigServiceLogic;
class HostModel;
class HostServiceLogic;

// The panes of createTerm.
enum class PaneSide : int64_t {
    Left = 0,
    Right = 1,
};

class TermLogic {
public:
    TermLogic();
    // Ends the connection of every tab still open, as closing each would: the workspace's
    // end leaves no connection, thread or waiting reply behind.
    ~TermLogic();

    // Start hook: takes the overlay's first height from the window, then loads the
    // terminal's font family and the key bindings, in that order; not awaited.
    void onStart();

    // Opens a tab for the host in the pane and makes it current there before anything
    // waits, then connects it; delivers the tab once the connect has ended, whatever its
    // outcome. Callers do not wait for it.
    QCoro::Task<std::shared_ptr<TermModel>> createTerm(std::shared_ptr<HostModel> host,
                                                       PaneSide pane);
    // Looks in the left pane, then the right; ends the tab's connection. The left pane's
    // current tab moves to its first tab when the closed one was current; the right
    // pane's current key never changes here. A step that fails prints "Error while closing
    // term <id>: <error>"; the tab leaves its pane and its connection ends all the same.
    void closeTerm(const QString& id);
    // Closes every other tab of the left pane; the right pane is untouched.
    void closeOtherTerms(const QString& id);
    // A second, independent connection to the host of a left tab, as a new left tab.
    void copyTerm(const QString& id);
    // The address of a left tab's host on the clipboard.
    void copyIp(const QString& id);
    // Hides the side menu and opens a second connection to a left tab's host in the right
    // pane.
    void splitTerm(const QString& id);
    // Cycle through the left pane's tabs, wrapping around.
    void switchToNextTerm();
    void switchToPreviousTerm();
    // Toggles the side panel of that kind; from another open kind it closes first and
    // reopens with the new content once the closing has had time to show.
    void openRight(PanelKind type);

    // The terminal's font family from the setting "font_family_term": everything after the
    // first "." of the chosen option's name, or the terminal's default for "默认".
    QCoro::Task<> loadFontFamilyTerm();
    // The stored bindings, or the defaults, which are then stored; then the table. A stored
    // entry that cannot be read, or names no action, is left out with a line in the error
    // log; a stored text that is not a JSON array gives the defaults for this run and stays
    // stored as it is.
    QCoro::Task<> createShortcutsModel();
    // Rebuilds the shortcut table from the bindings.
    void createShortcuts();
    // Replaces the binding at `index` (std::out_of_range outside the list), rebuilds the
    // table and stores the whole list.
    void updateShortcutModel(qsizetype index, ShortcutModel binding);

    // Each binding with a key gets its combination, held modifiers compared exactly; of two
    // bindings with one combination the earlier keeps it. A name that is not one of the
    // eleven fails with std::invalid_argument.
    static vantle::TerminalShortcuts generateShortcuts(const QList<ShortcutModel>& bindings);
    // The intent a binding's name raises; std::invalid_argument "Unknown shortcut name: <name>"
    // for any other name.
    static vantle::TerminalIntent getIntent(const QString& name);

    TermOutputEvents& onDataWritten() const { return *_dataWritten; }

    const std::shared_ptr<TermState> state;
    const std::shared_ptr<HostServiceLogic> hostService;
    const std::shared_ptr<CertificateServiceLogic> certificateService;
    const std::shared_ptr<ConfigServiceLogic> configService;
    const std::shared_ptr<IndexState> indexState;

private:
    QCoro::Task<> _onInit();
    // Marks the tab closed and ends its connection and shell.
    static void _endTab(TermModel& model);
    // A tab of either pane on the host with a live connection, or null.
    std::shared_ptr<TermModel> _connectedTabOf(const QString& hostId) const;
    // The tab of the left pane, or null after the "not found" line.
    std::shared_ptr<TermModel> _leftTab(const QString& id) const;
    void _switchBy(int step, const QString& line);

    const std::unique_ptr<TermOutputEvents> _dataWritten;
};
