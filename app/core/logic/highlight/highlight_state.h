#pragma once
// HighlightState: the highlight rules for terminal output.

#include "core/common/observable.h"
#include "core/model/records/highlight_model.h"

#include <memory>

class HighlightState {
public:
    ObservableList<std::shared_ptr<HighlightModel>> highlights;
};
