#include "vantle/buffer.h"

#include "vantle/reflow.h"

#include <algorithm>

namespace vantle {

void Buffer::resize(int oldWidth, int oldHeight, int newWidth, int newHeight) {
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
    _cursorColumn = std::clamp(_cursorColumn, 0, newWidth - 1);
    _cursorY = std::clamp(_cursorY, 0, newHeight - 1);
    if (newWidth != oldWidth && _alternate) {
        for (int index = 0; index < _lines.length(); ++index) {
            _lines[index].resize(newWidth);
        }
    } else if (newWidth != oldWidth) {
        auto lines = reflow(_lines.takeAll(), oldWidth, newWidth);
        while (static_cast<int>(lines.size()) < newHeight) {
            lines.push_back(_newEmptyLine(newWidth));
        }
        _lines.replaceWith(std::move(lines));
    }
    // Rows move between the screen and the scrollback and lines rewrap: whoever follows
    // the changed lines starts over.
    for (int index = 0; index < _lines.length(); ++index) {
        _lines[index].markChanged();
    }
    ++_wholeChanges;
}

}  // namespace vantle
