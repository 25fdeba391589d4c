#pragma once
// The terminal workspace's controller, one shared instance: so far it only holds the
// workspace state and finds the navigation controller; opening, splitting and closing
// terminals come with the workspace.

#include "view/desktop/index/index_logic.h"
#include "view/desktop/term/term_state.h"

#include <memory>

class TermLogic {
public:
    TermLogic();

    const std::shared_ptr<TermState> state = std::make_shared<TermState>();
    const std::shared_ptr<IndexLogic> indexLogic;
};
