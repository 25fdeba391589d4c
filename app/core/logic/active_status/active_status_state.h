#pragma once
// ActiveStatusState: the single activity record; null until its box has been read.

#include "core/common/observable.h"
#include "core/model/records/active_status_model.h"

#include <memory>

class ActiveStatusState {
public:
    Observable<std::shared_ptr<ActiveStatusModel>> status;
};
