#pragma once
// The AI assistant's controller, one shared instance holding its state.

#include "view/desktop/ai/ai_state.h"

#include <memory>

class AiLogic {
public:
    const std::shared_ptr<AiState> state = std::make_shared<AiState>();
};
