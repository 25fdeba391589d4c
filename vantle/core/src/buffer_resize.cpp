#include "vantle/buffer.h"

#include "vantle/cell_anchor.h"
#include "vantle/reflow.h"

#include <algorithm>
#include <memory>

namespace vantle {

void Buffer::resize(int oldWidth, int oldHeight, int newWidth, int newHeight,
                    WidthChange widthChange) {
    newWidth = clampViewWidth(newWidth);
    newHeight = clampViewHeight(newHeight);
    for (int step = oldHeight; step < newHeight; ++step) {
        if (_lines.length() < newHeight) {
            _lines.push(_newEmptyLine(newWidth));
        } else {
            // A scrollback line comes into view at the top.
            ++_cursorY;
        }
    }
    for (int step = newHeight; step < oldHeight; ++step) {
        if (_cursorY > newHeight - 1) {
            // The top row goes into the scrollback.
            --_cursorY;
        } else {
            _lines.removeLast();
        }
    }
    _cursorY = std::clamp(_cursorY, 0, newHeight - 1);
    if (newWidth != oldWidth && (_alternate || widthChange == WidthChange::cut)) {
        for (int index = 0; index < _lines.length(); ++index) {
            _lines[index].resize(newWidth);
        }
    } else if (newWidth != oldWidth) {
        // The cursor stays on its character, as the text around it rewraps: typing goes on
        // after the prompt, wherever the prompt's line now is.
        const std::unique_ptr<CellAnchor> cursor =
            _lines[_lines.length() - newHeight + _cursorY].createAnchor(_cursorColumn);
        auto lines = reflow(_lines.takeAll(), oldWidth, newWidth);
        while (static_cast<int>(lines.size()) < newHeight) {
            lines.push_back(_newEmptyLine(newWidth));
        }
        _lines.replaceWith(std::move(lines));
        if (cursor->attached()) {
            _cursorY = std::clamp(cursor->y() - (_lines.length() - newHeight), 0, newHeight - 1);
            _cursorColumn = cursor->x();
        }
    }
    _cursorColumn = std::clamp(_cursorColumn, 0, newWidth - 1);
    // Rows move between the screen and the scrollback and lines rewrap: whoever follows
    // the changed lines starts over.
    for (int index = 0; index < _lines.length(); ++index) {
        _lines[index].markChanged();
    }
    ++_wholeChanges;
}

}  // namespace vantle
