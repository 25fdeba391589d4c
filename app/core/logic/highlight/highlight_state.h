#pragma once

#include "core/common/observable.h"
#include "core/model/records/highlight_model.h"

#include <memory>

// The highlight rules for terminal output.
class HighlightState {
public:
    ObservableList<std::shared_ptr<HighlightModel>> highlights;
};
