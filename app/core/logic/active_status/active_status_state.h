#pragma once

#include "core/common/observable.h"
#include "core/model/records/active_status_model.h"

#include <memory>

// The single activity record; null until its box has been read.
class ActiveStatusState {
public:
    Observable<std::shared_ptr<ActiveStatusModel>> status;
};
