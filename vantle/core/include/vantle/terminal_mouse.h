#pragma once
// Mouse reports for hosts that asked for them. The view hands the terminal a button, its
// state and the cell under the pointer; the terminal's mouse handler decides from the
// host's MouseMode whether the event is reported, and MouseReporter writes the report in
// the host's MouseReportMode. No modifier bits and no motion are ever reported.

#include "vantle/cell_offset.h"
#include "vantle/mouse_mode.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantle {

class Terminal;

// The buttons the view produces: taps of the left and right button, and the wheel.
enum class TerminalMouseButton { left, right, wheelUp, wheelDown };

// The button's number in reports: 0 left, 2 right, 64 wheel up, 65 wheel down.
int buttonCode(TerminalMouseButton button);
bool isWheelButton(TerminalMouseButton button);

enum class TerminalMouseButtonState { down, up };

struct TerminalMouseEvent {
    TerminalMouseButton button = TerminalMouseButton::left;
    TerminalMouseButtonState buttonState = TerminalMouseButtonState::down;
    // Column from 0 and screen row from 0 (not the absolute line the view knows).
    CellOffset position;
    const Terminal& state;
};

class TerminalMouseHandler {
public:
    virtual ~TerminalMouseHandler() = default;

    virtual std::optional<std::u32string> call(const TerminalMouseEvent& event) const = 0;
};

// Asks its handlers in order; the first answer wins.
class CascadeMouseHandler : public TerminalMouseHandler {
public:
    explicit CascadeMouseHandler(std::vector<std::shared_ptr<const TerminalMouseHandler>> handlers);

    std::optional<std::u32string> call(const TerminalMouseEvent& event) const override;

private:
    std::vector<std::shared_ptr<const TerminalMouseHandler>> _handlers;
};

// Mode 9: presses of buttons whose code is below 3.
class ClickMouseHandler : public TerminalMouseHandler {
public:
    std::optional<std::u32string> call(const TerminalMouseEvent& event) const override;
};

// Modes 1000 to 1003: every event but the release of a wheel button.
class UpDownMouseHandler : public TerminalMouseHandler {
public:
    std::optional<std::u32string> call(const TerminalMouseEvent& event) const override;
};

// The cascade of ClickMouseHandler and UpDownMouseHandler, built once and shared.
std::shared_ptr<const TerminalMouseHandler> defaultMouseHandler();

struct MouseReporter {
    // Position: column and screen row from 0; reports count from 1.
    static std::u32string report(TerminalMouseButton button, TerminalMouseButtonState state,
                                 CellOffset position, MouseReportMode mode);
};

}  // namespace vantle
