/*
 * Works out how many whole cells fit into a view, and formats a size as text.
 */
#include "vantle/ui/terminal_size.h"

#include <algorithm>

namespace vantle {

std::string TerminalSize::toString() const {
    return "TerminalSize(" + std::to_string(columns) + ", " + std::to_string(rows) + ")";
}

std::optional<TerminalSize> computeViewportSize(QSizeF viewSize, QMarginsF padding,
                                                QSizeF cellSize) {
    if (viewSize.width() <= cellSize.width() && viewSize.height() <= cellSize.height()) {
        return std::nullopt;
    }
    const double viewportHeight = viewSize.height() - padding.top() - padding.bottom();
    // Partial cells are dropped: 805 pixels at 10 per cell give 80 columns. Padding taller than
    // the view would make the rows negative, so they stop at 0.
    return TerminalSize{
        .columns = std::max(0, static_cast<int>(viewSize.width() / cellSize.width())),
        .rows = std::max(0, static_cast<int>(viewportHeight / cellSize.height())),
    };
}

}  // namespace vantle
