#pragma once
// The cursor's shape. The block is the only shape drawn.

#include <string>

namespace vantle {

enum class TerminalCursorType { block };

// "TerminalCursorType.block"
std::string toString(TerminalCursorType type);

}  // namespace vantle
