#pragma once
// The activity record (box "activeStatus", key "1"): the last notice read and the update
// version skipped. The first start stores it with an empty `noticeRead`.

#include "core/logic/active_status/active_status_state.h"
#include "core/logic/record_service.h"
#include "core/storage/box_names.h"

class ActiveStatusServiceLogic : public RecordService {
public:
    ActiveStatusServiceLogic();

    void onStart();

    // Each sets one field of the record, stores it and publishes it.
    QCoro::Task<> updateSkipVersion(int64_t version);
    QCoro::Task<> noticeRead(QString noticeId);

    ActiveStatusState& state() const { return *_state; }

private:
    QCoro::Task<> _initBox();
    // The stored record, stored first when the box holds none.
    QCoro::Task<std::shared_ptr<ActiveStatusModel>> _record();
    QCoro::Task<> _change(std::function<void(ActiveStatusModel&)> change);

    RecordBox<ActiveStatusModel> _box{kActiveStatusBox};
    std::shared_ptr<ActiveStatusState> _state;
};
