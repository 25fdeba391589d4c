#pragma once

#include "core/common/observable.h"
#include "core/model/records/forward_model.h"

#include <memory>

// The port-forward rules of every saved host.
class ForwardState {
public:
    ObservableList<std::shared_ptr<ForwardModel>> forwards;
};
