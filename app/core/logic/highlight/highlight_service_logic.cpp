/*
 * Mirrors the highlight box into the observable list: each store or delete goes through
 * ListService's helpers, which change the box and then call _reload. Opening the box also seeds
 * one rule when none is stored.
 */
#include "core/logic/highlight/highlight_service_logic.h"

#include "core/model/fields/date_time_text.h"
#include "core/model/fields/record_id.h"
#include "core/storage/box_names.h"

HighlightServiceLogic::HighlightServiceLogic() : ListService(kHighlightsBox) {}

void HighlightServiceLogic::_reload() {
    _state->highlights.replace(_box.values());
}

QCoro::Task<> HighlightServiceLogic::_initBox() {
    const auto alive = _keepAlive();
    co_await _box.open();
    _reload();
    if (_state->highlights.isEmpty()) {
        // Detached, so opening does not wait for this write; addHighlight reloads the list itself
        // once the rule is stored.
        runDetached(addHighlight(std::make_shared<HighlightModel>(
            newRecordId(), QStringLiteral("ip地址"), QStringLiteral(R"((\d+\.){3}\d+(:\d+)?)"),
            QStringLiteral("#55A9D3"), localNow())));
    }
}

QCoro::Task<> HighlightServiceLogic::addHighlight(std::shared_ptr<HighlightModel> rule) {
    return _store(rule->id, rule, AutoSync::Skip);
}

QCoro::Task<> HighlightServiceLogic::deleteHighlight(QString id) {
    return _delete(std::move(id));
}
