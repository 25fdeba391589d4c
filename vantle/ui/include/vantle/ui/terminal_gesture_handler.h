#pragma once
// What the gestures on a terminal view do. While the host takes mouse events (and the
// controller lets taps through), taps become mouse reports: a primary tap reports the
// left button's press and release and still runs the view's tap-down action; a secondary
// tap reports the right button's, and then the application's secondary-tap callback (its
// context menu) does not run. A double tap or a long press selects the word under it, and
// moving the long press extends the selection to the word under the finger; a drag selects
// cell by cell, scrolls the view near its edges, and hands the selected text to the
// application's selection hook when it ends.
//
// A drag's range runs from its first cell to the cell under the pointer when the pointer
// is right of and below the first cell (or level with it), else the other way round;
// columns and lines are compared separately, so a drag down and to the left, or up and to
// the right, leaves its first cell out.

#include "vantle/buffer_range.h"
#include "vantle/cell_offset.h"
#include "vantle/ui/terminal_gestures.h"

#include <optional>

namespace vantle {

class TerminalRenderer;
class TerminalView;

class TerminalGestureHandler {
public:
    explicit TerminalGestureHandler(TerminalView& view) : _view(view) {}

    void onTapDown(const TerminalTapDetails& details);
    void onSingleTapUp(const TerminalTapDetails& details);
    void onDoubleTapDown(const TerminalTapDetails& details);
    void onSecondaryTapDown(const TerminalTapDetails& details);
    void onSecondaryTapUp(const TerminalTapDetails& details);
    void onLongPressStart(const TerminalTapDetails& details);
    void onLongPressMove(const TerminalTapDetails& details);
    void onDragStart(const TerminalTapDetails& details);
    void onDragUpdate(const TerminalTapDetails& details);
    void onDragEnd();

private:
    TerminalRenderer& renderTerminal() const;
    bool reportsTaps() const;

    TerminalView& _view;
    std::optional<TerminalTapDetails> _longPressStart;
    std::optional<BufferRangeLine> _dragRange;
    CellOffset _initialCellOffset;
};

}  // namespace vantle
