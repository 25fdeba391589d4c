/*
 * Holds the terminal's selection as two anchors and signals changed() when it is set or cleared.
 * The range is worked out from the anchors on request, so it follows them if their offsets change.
 */
#include "vantle/ui/terminal_controller.h"

#include <utility>

namespace vantle {

std::string toString(SelectionMode mode) {
    switch (mode) {
        case SelectionMode::line:
            return "SelectionMode.line";
    }
    return {};
}

std::string toString(PointerInput input) {
    switch (input) {
        case PointerInput::tap:
            return "PointerInput.tap";
    }
    return {};
}

TerminalController::TerminalController(PointerInputs pointerInputs, QObject* parent)
    : QObject(parent), _pointerInputs(std::move(pointerInputs)) {}

// Both anchors must exist and still be attached; a detached one has no usable offset, so there is
// then no selection.
std::optional<BufferRangeLine> TerminalController::selection() const {
    if (!_baseAnchor || !_extentAnchor || !_baseAnchor->attached() || !_extentAnchor->attached()) {
        return std::nullopt;
    }
    return BufferRangeLine(_baseAnchor->offset(), _extentAnchor->offset());
}

// Takes ownership of both anchors and frees the previous pair. Without a mode, the current mode
// stays.
void TerminalController::setSelection(std::unique_ptr<CellAnchor> baseAnchor,
                                      std::unique_ptr<CellAnchor> extentAnchor,
                                      std::optional<SelectionMode> mode) {
    _baseAnchor = std::move(baseAnchor);
    _extentAnchor = std::move(extentAnchor);
    if (mode) {
        _selectionMode = *mode;
    }
    emit changed();
}

void TerminalController::clearSelection() {
    _baseAnchor.reset();
    _extentAnchor.reset();
    emit changed();
}

}  // namespace vantle
