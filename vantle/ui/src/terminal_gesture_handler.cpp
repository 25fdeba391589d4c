/*
 * Turns recognised gestures into terminal mouse reports, selections and view callbacks. Tap downs
 * and ups reach the terminal as mouse events when the controller wants taps reported, while long
 * presses and drags select text through the renderer. Long presses and drags keep their starting
 * point between calls, so the start call must come before the moves.
 */
#include "vantle/ui/terminal_gesture_handler.h"

#include "vantle/ui/terminal_view.h"

namespace vantle {

using State = TerminalMouseButtonState;

TerminalRenderer& TerminalGestureHandler::renderTerminal() const {
    return _view.renderTerminal();
}

bool TerminalGestureHandler::reportsTaps() const {
    return _view.controller().shouldSendPointerInput(PointerInput::tap);
}

void TerminalGestureHandler::onTapDown(const TerminalTapDetails& details) {
    if (reportsTaps()) {
        renderTerminal().mouseEvent(TerminalMouseButton::left, State::down, details.localPosition);
    }
    // The view hears of the tap down whether or not the terminal was told.
    _view._onTapDown();
}

void TerminalGestureHandler::onSingleTapUp(const TerminalTapDetails& details) {
    if (reportsTaps()) {
        renderTerminal().mouseEvent(TerminalMouseButton::left, State::up, details.localPosition);
    }
}

void TerminalGestureHandler::onDoubleTapDown(const TerminalTapDetails& details) {
    renderTerminal().selectWord(details.localPosition);
}

void TerminalGestureHandler::onSecondaryTapDown(const TerminalTapDetails& details) {
    // A true result from mouseEvent means the terminal took the click, so the view's own
    // secondary-tap callback is skipped. If taps are not reported, the short circuit leaves the
    // click to the view.
    if (reportsTaps() && renderTerminal().mouseEvent(TerminalMouseButton::right, State::down,
                                                     details.localPosition)) {
        return;
    }
    if (_view.onSecondaryTapDown) {
        _view._onSecondaryTapDown(details);
    }
}

void TerminalGestureHandler::onSecondaryTapUp(const TerminalTapDetails& details) {
    if (reportsTaps()) {
        renderTerminal().mouseEvent(TerminalMouseButton::right, State::up, details.localPosition);
    }
}

void TerminalGestureHandler::onLongPressStart(const TerminalTapDetails& details) {
    _longPressStart = details;
    renderTerminal().selectWord(details.localPosition);
}

void TerminalGestureHandler::onLongPressMove(const TerminalTapDetails& details) {
    if (_longPressStart) {
        // The selection is rebuilt from the stored start on each move, so it can shrink again as
        // well as grow.
        renderTerminal().selectWord(_longPressStart->localPosition, details.localPosition);
    }
}

void TerminalGestureHandler::onDragStart(const TerminalTapDetails& details) {
    // The start is kept as a buffer cell, not a widget position, so it stays on the same text when
    // the view scrolls during the drag.
    _initialCellOffset = renderTerminal().getCellOffset(details.localPosition);
    _dragRange = BufferRangeLine(_initialCellOffset, _initialCellOffset);
}

void TerminalGestureHandler::onDragUpdate(const TerminalTapDetails& details) {
    const CellOffset cell = renderTerminal().getCellOffset(details.localPosition);
    const CellOffset initial = _initialCellOffset;
    _dragRange = cell.x >= initial.x && cell.y >= initial.y ? BufferRangeLine(initial, cell)
                                                            : BufferRangeLine(cell, initial);
    renderTerminal().selectCharacters(_dragRange->begin, _dragRange->end);
    _view.autoScrollDown(details.localPosition);
}

void TerminalGestureHandler::onDragEnd() {
    const auto text = renderTerminal().selectedText();
    // The callback runs when the drag ends and there is selected text, not during the updates.
    if (text && _view.onTextSelected) {
        _view.onTextSelected(QString::fromStdU32String(*text));
    }
    _dragRange.reset();
}

}  // namespace vantle
