#pragma once
// ForwardState: the port-forward rules of every saved host.

#include "core/common/observable.h"
#include "core/model/records/forward_model.h"

#include <memory>

class ForwardState {
public:
    ObservableList<std::shared_ptr<ForwardModel>> forwards;
};
