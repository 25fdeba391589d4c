#pragma once

#include "core/common/observable.h"
#include "core/model/records/host_model.h"

#include <memory>

// The saved hosts that the screens show.
class HostState {
public:
    ObservableList<std::shared_ptr<HostModel>> hosts;
};
