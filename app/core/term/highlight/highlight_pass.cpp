/*
 * Gathers any number of output events into one queued run, which recolours the left pane's current
 * tab and notifies the terminal's listeners if a cell changed. _scheduled holds back further runs
 * until that one starts, and _rulesChanged makes it compile the rules first.
 */
#include "core/term/highlight/highlight_pass.h"

#include "core/common/instance_registry.h"
#include "core/logic/highlight/highlight_service_logic.h"
#include "core/term/term_logic.h"

#include "vantle/terminal.h"

HighlightPass::HighlightPass()
    : _state(InstanceRegistry::findOrPut<TermLogic>()->state),
      _service(InstanceRegistry::findOrPut<HighlightServiceLogic>()) {
    connect(&_service->state().highlights, &ObservableSignal::changed, this,
            [this] { _rulesChanged = true; });
}

HighlightPass::~HighlightPass() = default;

void HighlightPass::onOutput() {
    if (_scheduled) {
        return;
    }
    _scheduled = true;
    QMetaObject::invokeMethod(this, &HighlightPass::_run, Qt::QueuedConnection);
}

void HighlightPass::_run() {
    // Cleared ahead of the early returns; left set, it would make onOutput ignore all later
    // output.
    _scheduled = false;
    if (!_state->rightTabs.isEmpty()) {
        // Split: no highlighting, and what went by unseen is looked at once it ends.
        _scan.forget();
        return;
    }
    const std::shared_ptr<TermModel> tab = _state->leftTabs.value(_state->leftCurrentKey.get());
    if (!tab) {
        return;
    }
    // New rules must also reach lines that have not changed, hence the forgotten scan.
    if (_rulesChanged) {
        _rulesChanged = false;
        _rules = HighlightRules(_service->state().highlights.get());
        _scan.forget();
    }
    if (_scan.changeTextColorExp(tab->id, *tab->terminal, _rules)) {
        tab->terminal->notifyListeners();
    }
}
