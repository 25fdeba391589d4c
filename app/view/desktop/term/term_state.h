#pragma once
// The terminal workspace's state as far as the side menu reads it: the tabs of the left and
// the right pane, each an insertion-ordered map of tab id to tab.

#include "core/common/observable.h"
#include "view/desktop/term/term_model.h"

#include <memory>

class TermState {
public:
    ObservableMap<QString, std::shared_ptr<TermModel>> leftTabs;
    ObservableMap<QString, std::shared_ptr<TermModel>> rightTabs;

    bool hasTabs() const { return !leftTabs.isEmpty() || !rightTabs.isEmpty(); }
};
