/*
 * Turns wheel movement into input for the terminal. Distances add up in a virtual pixel position,
 * and each whole line crossed becomes one event, offered first as a mouse wheel button and, if the
 * terminal does not take it, sent as an arrow key. The handler also listens to the terminal to
 * keep track of whether the alternate buffer is in use.
 */
#include "vantle/ui/terminal_scroll_handler.h"

#include <QApplication>
#include <QWheelEvent>

#include <cstdlib>
#include <utility>

namespace vantle {
namespace {

// One notch of a mouse wheel, in eighths of a degree.
constexpr double kNotch = 120;

}  // namespace

TerminalScrollHandler::TerminalScrollHandler(Terminal& terminal, CellMapping cellMapping,
                                             LineHeight lineHeight)
    : _terminal(&terminal),
      _cellMapping(std::move(cellMapping)),
      _lineHeight(std::move(lineHeight)),
      _alternateBuffer(terminal.isUsingAltBuffer()) {
    _terminal->addListener(*this);
}

// The terminal must outlive the handler, or be replaced through setTerminal() first, because it is
// used here.
TerminalScrollHandler::~TerminalScrollHandler() {
    _terminal->removeListener(*this);
}

void TerminalScrollHandler::setTerminal(Terminal& terminal) {
    if (&terminal == _terminal) {
        return;
    }
    _terminal->removeListener(*this);
    _terminal = &terminal;
    _terminal->addListener(*this);
    // The new terminal has not notified this listener yet, so its state is read directly.
    _alternateBuffer = _terminal->isUsingAltBuffer();
}

void TerminalScrollHandler::changed() {
    _alternateBuffer = _terminal->isUsingAltBuffer();
}

void TerminalScrollHandler::wheel(const QWheelEvent& event) {
    _lastPointerPosition = event.position();
    // Pixel deltas are used as they are when the device reports them. Otherwise one notch of 120
    // at 3 lines per notch and 20 pixels per line gives 60 pixels.
    const double distance =
        event.pixelDelta().isNull()
            ? event.angleDelta().y() / kNotch * QApplication::wheelScrollLines() * _lineHeight()
            : event.pixelDelta().y();
    // Qt counts a turn away from the user (scrolling up) as positive.
    scrollTo(_pixels - distance);
}

void TerminalScrollHandler::scrollTo(double pixels) {
    // The fraction of a line is kept, so small touchpad steps add up. With 20 pixel lines, going
    // from 30 to 50 raises the count from 1 to 2 and sends one event down.
    _pixels = pixels;
    const int lines = static_cast<int>(pixels / _lineHeight());
    const int delta = lines - _lastLineCount;
    for (int event = 0; event < std::abs(delta); ++event) {
        scrollEvent(delta < 0);
    }
    _lastLineCount = lines;
}

void TerminalScrollHandler::scrollEvent(bool up) {
    const CellOffset cell = _cellMapping(_lastPointerPosition);
    if (_terminal->mouseInput(up ? TerminalMouseButton::wheelUp : TerminalMouseButton::wheelDown,
                              TerminalMouseButtonState::down, cell)) {
        return;
    }
    _terminal->keyInput(up ? TerminalKey::arrowUp : TerminalKey::arrowDown);
}

}  // namespace vantle
