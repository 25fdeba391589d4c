#pragma once
// The quick-command controller: one process-wide instance that the panel, the editor
// dialog, the group tab and the send dialog register (the first stays) and share, so the
// group open in the panel outlives the panel. Its view state is its own, not the one the
// command store registers.

#include "core/logic/command/command_view_state.h"

#include <memory>

class CommandLogic {
public:
    void changeAddSelectedTab(int index) { state->addSelectedTab.set(index); }

    const std::shared_ptr<CommandViewState> state = std::make_shared<CommandViewState>();
};
