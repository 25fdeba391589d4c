#pragma once
// The action table around one pane's terminal pane: the terminal view raises the intents of
// the workspace's shortcut table, and this carries each out on the pane's current tab
// (copy, paste, select all, ask the AI assistant, duplicate, switch and close tabs, change
// the font size, open the shortcut help). Every action first prints the intent's name and
// "!!!".
//
// The terminal page places one for a pane that has a current tab; its child is the pane
// (termWidget()).

#include "vantle/ui/terminal_intent.h"

#include <QWidget>

#include <memory>

class AiState;
class ConfigServiceLogic;
class TermLogic;
class TermModel;
class TermState;
class TermWidget;

class TermActions : public QWidget, public vantle::TerminalActionScope {
    Q_OBJECT
public:
    // `pane` 0 is the left pane, any other value the right.
    explicit TermActions(int pane, QWidget* parent = nullptr);
    ~TermActions() override;

    const int pane;

    TermWidget* termWidget() const { return _termWidget; }

    std::optional<vantle::KeyEventResult> invokeAction(
        const vantle::TerminalIntent& intent) override;

private:
    struct Action;
    static const Action kActions[];

    const std::shared_ptr<TermLogic> _logic;
    const std::shared_ptr<TermState> _state;
    const std::shared_ptr<AiState> _aiState;
    const std::shared_ptr<ConfigServiceLogic> _configs;
    TermWidget* _termWidget;
};
