// Selecting words and runs of characters for the gestures.
#include "vantle/ui/terminal_renderer.h"

namespace vantle {

// Selects the word at `from`, or with `to` the merged range of the words at both points. If either
// point has no word, the current selection stays as it is.
void TerminalRenderer::selectWord(QPointF from, std::optional<QPointF> to) {
    Buffer& buffer = _terminal->buffer();
    auto range = buffer.getWordBoundary(getCellOffset(from));
    if (!range) {
        return;
    }
    if (to) {
        const auto other = buffer.getWordBoundary(getCellOffset(*to));
        if (!other) {
            return;
        }
        range = range->merge(*other);
    }
    _controller->setSelection(buffer.createAnchorFromOffset(range->begin),
                              buffer.createAnchorFromOffset(range->end), SelectionMode::line);
}

// On one line, going from column 3 to 7 passes 8 as the end, while going back from 7 to 3 passes 3
// unchanged.
void TerminalRenderer::selectCharacters(CellOffset from, CellOffset to) {
    if (to.x >= from.x) {
        // The end is exclusive: this takes the cell at `to` in.
        ++to.x;
    }
    Buffer& buffer = _terminal->buffer();
    _controller->setSelection(buffer.createAnchorFromOffset(from),
                              buffer.createAnchorFromOffset(to));
}

// An empty optional means that nothing is selected, which callers can tell apart from a selection
// without text.
std::optional<std::u32string> TerminalRenderer::selectedText() const {
    const auto selection = _controller->selection();
    if (!selection) {
        return std::nullopt;
    }
    return _terminal->buffer().getText(*selection);
}

}  // namespace vantle
