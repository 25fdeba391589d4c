#pragma once
// HostState: the saved hosts that the screens show.

#include "core/common/observable.h"
#include "core/model/records/host_model.h"

#include <memory>

class HostState {
public:
    ObservableList<std::shared_ptr<HostModel>> hosts;
};
