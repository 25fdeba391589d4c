/*
 * Turns a cursor type into text, giving an empty string when no case matches.
 */
#include "vantle/ui/terminal_cursor_type.h"

namespace vantle {

std::string toString(TerminalCursorType type) {
    switch (type) {
        case TerminalCursorType::block:
            return "TerminalCursorType.block";
    }
    return {};
}

}  // namespace vantle
