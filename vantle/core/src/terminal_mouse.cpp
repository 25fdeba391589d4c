/*
 * Decides whether a mouse event is reported to the program in the terminal and encodes the report.
 * The default cascade offers the event to a click handler and an up/down handler, each of which
 * checks the mouse mode and returns nullopt for events it does not cover. An accepted event goes
 * to MouseReporter::report, which picks the encoding by the report mode.
 */
#include "vantle/terminal_mouse.h"

#include "vantle/escape_emitter.h"
#include "vantle/terminal.h"

#include <utility>

namespace vantle {
namespace {

// The highest coordinate that the one-character forms can carry; above it the character
// U+0000 is sent instead.
constexpr int kNormalLimit = 223;
constexpr int kUtfLimit = 2015;

char32_t coordinateCharacter(int value, int limit) {
    // The offset of 32 keeps coordinates clear of the control characters. The limits follow from
    // it: 223 + 32 = 255 is the last one-byte value, and 2015 + 32 = 2047 the last that UTF-8
    // holds in two bytes.
    return value > limit ? U'\0' : static_cast<char32_t>(value + 32);
}

}  // namespace

int buttonCode(TerminalMouseButton button) {
    switch (button) {
        case TerminalMouseButton::left:
            return 0;
        case TerminalMouseButton::right:
            return 2;
        case TerminalMouseButton::wheelUp:
            return 64;
        case TerminalMouseButton::wheelDown:
            return 65;
    }
    return 0;
}

bool isWheelButton(TerminalMouseButton button) {
    return button == TerminalMouseButton::wheelUp || button == TerminalMouseButton::wheelDown;
}

CascadeMouseHandler::CascadeMouseHandler(
    std::vector<std::shared_ptr<const TerminalMouseHandler>> handlers)
    : _handlers(std::move(handlers)) {}

std::optional<std::u32string> CascadeMouseHandler::call(const TerminalMouseEvent& event) const {
    for (const auto& handler : _handlers) {
        if (auto report = handler->call(event)) {
            return report;
        }
    }
    return std::nullopt;
}

std::optional<std::u32string> ClickMouseHandler::call(const TerminalMouseEvent& event) const {
    // Only presses count in this mode, and the code test shuts out the wheel, whose codes are 64
    // and 65.
    if (event.state.mouseMode() != MouseMode::clickOnly ||
        event.buttonState != TerminalMouseButtonState::down || buttonCode(event.button) >= 3) {
        return std::nullopt;
    }
    return MouseReporter::report(event.button, TerminalMouseButtonState::down, event.position,
                                 event.state.mouseReportMode());
}

std::optional<std::u32string> UpDownMouseHandler::call(const TerminalMouseEvent& event) const {
    switch (event.state.mouseMode()) {
        case MouseMode::upDownScroll:
        case MouseMode::upDownScrollDrag:
        case MouseMode::upDownScrollMove:
            break;
        default:
            return std::nullopt;
    }
    // A wheel step is reported once, as a press; it has no release.
    if (isWheelButton(event.button) && event.buttonState == TerminalMouseButtonState::up) {
        return std::nullopt;
    }
    return MouseReporter::report(event.button, event.buttonState, event.position,
                                 event.state.mouseReportMode());
}

std::shared_ptr<const TerminalMouseHandler> defaultMouseHandler() {
    // The two handlers answer to different mouse modes, so their order does not affect the result.
    static const auto handler = std::make_shared<const CascadeMouseHandler>(
        std::vector<std::shared_ptr<const TerminalMouseHandler>>{
            std::make_shared<const ClickMouseHandler>(),
            std::make_shared<const UpDownMouseHandler>()});
    return handler;
}

std::u32string MouseReporter::report(TerminalMouseButton button, TerminalMouseButtonState state,
                                     CellOffset position, MouseReportMode mode) {
    // Cells count from 0, reports from 1.
    const int x = position.x + 1;
    const int y = position.y + 1;
    const bool down = state == TerminalMouseButtonState::down;
    // Code 3 stands for a release of whichever button, so the forms that use it do not say which
    // one went up.
    const int code = down ? buttonCode(button) : 3;
    std::u32string out;
    switch (mode) {
        case MouseReportMode::normal:
        case MouseReportMode::utf: {
            const int limit = mode == MouseReportMode::normal ? kNormalLimit : kUtfLimit;
            out = U"\033[M";
            // A left press on cell 0,0 sends a space (0 + 32) and then '!' twice (1 + 32 = 33).
            out.push_back(static_cast<char32_t>(code + 32));
            out.push_back(coordinateCharacter(x, limit));
            out.push_back(coordinateCharacter(y, limit));
            break;
        }
        case MouseReportMode::sgr:
            // The button's own code, a release included: the final tells them apart.
            out = numericSequence(U"\033[<", {buttonCode(button), x, y}, down ? U'M' : U'm');
            break;
        case MouseReportMode::urxvt:
            // The final is 'M' for both states, so only the code shows a release: 3 + 32 = 35,
            // against 32 for a left press.
            out = numericSequence(U"\033[", {code + 32, x, y}, U'M');
            break;
    }
    return out;
}

}  // namespace vantle
