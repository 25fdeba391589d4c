#pragma once
// The highlight rules: owns the box "highlights" and keeps HighlightState's `highlights`
// equal to it. A start with no rule stored seeds the rule "ip地址". No auto-sync.

#include "core/logic/highlight/highlight_state.h"
#include "core/logic/record_service.h"

class HighlightServiceLogic : public ListService<HighlightModel, HighlightState> {
public:
    HighlightServiceLogic();

    // Adds the rule or replaces the one with its `id`.
    QCoro::Task<> addHighlight(std::shared_ptr<HighlightModel> rule);
    QCoro::Task<> deleteHighlight(QString id);

private:
    void _reload() override;
    QCoro::Task<> _initBox() override;
};
