/*
 * Carries out the terminal view's intents on one pane's current tab. invokeAction() looks the
 * intent up in kActions, fetches the tab the pane shows at that moment and runs the row's function
 * on it. Those functions hand the work to the shared TermLogic, to the helpers that the context
 * menu uses too, or to a detached coroutine for the font size, so nothing here keeps a tab between
 * two calls.
 */
#include "view/desktop/term/term_actions.h"

#include "common/async_task.h"
#include "common/console.h"
#include "core/common/instance_registry.h"
#include "core/logic/config/config_service_logic.h"
#include "core/term/term_logic.h"
#include "view/desktop/ai/ai_logic.h"
#include "view/desktop/term/shortcut/shortcut_overlay.h"
#include "view/desktop/term/term_pane_actions.h"
#include "view/desktop/term/term_widget.h"

#include <QVBoxLayout>

#include <algorithm>

namespace {

// Stores the size "term_font_size" holds, moved by `step`, as a floating-point value and
// never below the smallest size; nothing when the setting is not stored.
QCoro::Task<> changeFontSize(std::shared_ptr<ConfigServiceLogic> configs, double step) {
    const QString name = QStringLiteral("term_font_size");
    const std::shared_ptr<ConfigItem> item = co_await configs->loadConfig(name);
    if (!item) {
        co_return;
    }
    // The limit applies after the step: 14 with step 1 stores 15, while 6 with step -1 gives 5 and
    // stores 6. A setting that holds no number makes termFontSize() throw, and nothing is written.
    const double size = std::max(kMinimumTermFontSize, termFontSize(*item) + step);
    runDetached(configs->updateConfig(name, size));
}

}  // namespace

// A binding's name and what its intent does on the pane's tab.
struct TermActions::Action {
    const char16_t* shortcut;
    // A plain function pointer, so a row's lambda cannot capture; whatever it needs must come
    // through these two arguments.
    void (*run)(TermActions& actions, TermModel& tab);
};

// The first row whose shortcut yields the intent wins, so order matters only if two rows share
// one.
const TermActions::Action TermActions::kActions[] = {
    {u"open_help", [](TermActions&, TermModel&) { showShortcutOverlayWidget(); }},
    {u"copy", [](TermActions&, TermModel& tab) { copyTermText(tab); }},
    {u"paste", [](TermActions&, TermModel& tab) { pasteIntoTerm(tab); }},
    {u"all_select", [](TermActions&, TermModel& tab) { selectTermScreen(tab); }},
    {u"ai", [](TermActions& actions,
               TermModel& tab) { askAssistant(*actions._aiState, assistantQuestion(tab)); }},
    {u"copy_term",
     [](TermActions& actions, TermModel& tab) {
         // The copy opens on the left side whichever pane raised the intent.
         runDetached(actions._logic->createTerm(tab.host, PaneSide::Left));
     }},
    {u"next_term", [](TermActions& actions, TermModel&) { actions._logic->switchToNextTerm(); }},
    {u"previous_term",
     [](TermActions& actions, TermModel&) { actions._logic->switchToPreviousTerm(); }},
    {u"close_term",
     [](TermActions& actions, TermModel& tab) { actions._logic->closeTerm(tab.id); }},
    {u"font_add_term",
     [](TermActions& actions, TermModel&) { runDetached(changeFontSize(actions._configs, 1)); }},
    {u"font_miniSh_term",
     [](TermActions& actions, TermModel&) { runDetached(changeFontSize(actions._configs, -1)); }},
};

TermActions::TermActions(int pane, QWidget* parent)
    : QWidget(parent),
      pane(pane),
      _logic(InstanceRegistry::findOrPut<TermLogic>()),
      _state(_logic->state),
      _aiState(InstanceRegistry::findOrPut<AiLogic>()->state),
      _configs(InstanceRegistry::findOrPut<ConfigServiceLogic>()),
      _termWidget(new TermWidget(pane, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_termWidget);
}

TermActions::~TermActions() = default;

std::optional<vantle::KeyEventResult> TermActions::invokeAction(
    const vantle::TerminalIntent& intent) {
    for (const Action& action : kActions) {
        if (TermLogic::getIntent(QString::fromUtf16(action.shortcut)) != intent) {
            continue;
        }
        // Printed before the tab is looked up, so the line appears even when the pane has no tab.
        printLine(intent.name + QStringLiteral("!!!"));
        // The tab the pane shows now; a pane is only placed while its side has one.
        if (const std::shared_ptr<TermModel> tab = _state->currentTab(pane)) {
            // The local shared pointer keeps the tab alive while the action runs, even if the
            // action closes that tab.
            action.run(*this, *tab);
        }
        // A known intent counts as handled even without a tab; only an intent outside the table
        // returns nullopt.
        return vantle::KeyEventResult::handled;
    }
    return std::nullopt;
}
