#pragma once
// The highlight pass of the terminal workspace, one shared instance in the instance
// registry: after output of any tab it writes the colours of the highlight rules into the
// matching cells of the left pane's current tab (its current buffer, scrollback
// included), whichever tab wrote, and does nothing while the right pane holds a tab.
//
// The panes hand it every output event (onOutput); it runs once when the turn of the
// event loop that brought them is over, however many came, and looks only at the lines
// that changed since its last run (highlight_scan.h). The rules are compiled at the first
// run after the list of HighlightState changed (highlight_rules.h), so a bad rule is
// reported once for each version of the list, not at every output. Views of the
// recoloured terminal are told, so that the new colours show.

#include "core/term/highlight/highlight_rules.h"
#include "core/term/highlight/highlight_scan.h"

#include <QObject>

#include <memory>

class HighlightServiceLogic;
class TermState;

class HighlightPass : public QObject {
    Q_OBJECT
public:
    HighlightPass();
    ~HighlightPass() override;

    // An output event of any tab.
    void onOutput();

private:
    void _run();

    const std::shared_ptr<TermState> _state;
    const std::shared_ptr<HighlightServiceLogic> _service;
    HighlightRules _rules;
    bool _rulesChanged = true;
    HighlightScan _scan;
    bool _scheduled = false;
};
