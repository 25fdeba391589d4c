#pragma once
// Wheel input while the terminal shows its alternate buffer, which has no scrollback to
// scroll: each line height scrolled becomes one wheel report for the host at the cell
// under the pointer, or, while the host takes no mouse events, one cursor-up or
// cursor-down key. Full-screen programs (pagers, editors) thereby scroll with the wheel.
//
// Scrolling accumulates in pixels without bounds; a line counts once the total crosses a
// whole line height (truncated toward zero), so scrolling less than a line sends nothing
// until more follows. The total and the lines counted survive buffer switches together.

#include "vantle/cell_offset.h"
#include "vantle/observable.h"
#include "vantle/terminal.h"

#include <QPointF>

#include <functional>

class QWheelEvent;

namespace vantle {

class TerminalScrollHandler : private Observable::Listener {
public:
    using CellMapping = std::function<CellOffset(QPointF point)>;
    using LineHeight = std::function<double()>;

    TerminalScrollHandler(Terminal& terminal, CellMapping cellMapping, LineHeight lineHeight);
    ~TerminalScrollHandler();
    TerminalScrollHandler(const TerminalScrollHandler&) = delete;
    TerminalScrollHandler& operator=(const TerminalScrollHandler&) = delete;

    void setTerminal(Terminal& terminal);
    // Whether the terminal showed its alternate buffer at its last change.
    bool alternateBuffer() const { return _alternateBuffer; }

    // A pointer went down at a point of the view.
    void pointerDown(QPointF position) { _lastPointerPosition = position; }
    // Scrolls by the event's distance: a wheel notch is the platform's wheel scroll lines
    // (QApplication::wheelScrollLines), a touchpad gives its pixels.
    void wheel(const QWheelEvent& event);
    // The total scrolled, in pixels from where it started; down is positive.
    void scrollTo(double pixels);

private:
    void changed() override;
    void scrollEvent(bool up);

    Terminal* _terminal;
    CellMapping _cellMapping;
    LineHeight _lineHeight;
    bool _alternateBuffer = false;
    double _pixels = 0;
    int _lastLineCount = 0;
    QPointF _lastPointerPosition;
};

}  // namespace vantle
