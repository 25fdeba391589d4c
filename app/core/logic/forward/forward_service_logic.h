#pragma once
// The port-forward rules: owns the box "forwards" (keyed by `uuid`) and keeps
// ForwardState's `forwards` equal to it. No auto-sync.

#include "core/logic/forward/forward_state.h"
#include "core/logic/record_service.h"

class ForwardServiceLogic : public ListService<ForwardModel, ForwardState> {
public:
    ForwardServiceLogic();

    // Adds the rule or replaces the one with its `uuid`.
    QCoro::Task<> addForward(std::shared_ptr<ForwardModel> forward);
    QCoro::Task<> deleteForward(QString uuid);

    // A new list: the rules of that host, in list order.
    QList<std::shared_ptr<ForwardModel>> getForwardsByHostUUID(const QString& hostId) const;
    std::shared_ptr<ForwardModel> getForwardById(const QString& uuid) const;

private:
    void _reload() override;
};
