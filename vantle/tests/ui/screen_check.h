#pragma once
// Reading a screenshot of a terminal view cell by cell: whether a cell shows a glyph.
// Shared by the offscreen view tests and the test under a real X server, which compare
// the cells that hold a character in the terminal's buffer with the cells that show ink.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace vantle::screen_check {

// Where the cells are in the image.
struct CellGrid {
    QPointF origin;
    QSizeF cell;
};

inline int colourDistance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// Pixels of the cells column .. column + span - 1 of a row that differ clearly from the
// most common colour there (the cell's background). A pixel on either side is left out,
// where the neighbours' backgrounds (a pixel wider than their cells) and glyph edges may
// reach; rows meet without overlap, and an underscore sits on a cell's last pixel row.
inline int inkPixels(const QImage& image, const CellGrid& grid, int column, int row, int span = 1) {
    const int left = static_cast<int>(std::ceil(grid.origin.x() + column * grid.cell.width())) + 1;
    const int right =
        static_cast<int>(std::floor(grid.origin.x() + (column + span) * grid.cell.width())) - 1;
    const int top = static_cast<int>(std::ceil(grid.origin.y() + row * grid.cell.height()));
    const int bottom =
        static_cast<int>(std::floor(grid.origin.y() + (row + 1) * grid.cell.height()));
    std::map<QRgb, int> counts;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            ++counts[image.pixel(x, y) | 0xFF000000];
        }
    }
    if (counts.empty()) {
        return 0;
    }
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    int ink = 0;
    for (const auto& [colour, count] : counts) {
        if (colourDistance(colour, background) > 60) {
            ink += count;
        }
    }
    return ink;
}

inline bool showsGlyph(const QImage& image, const CellGrid& grid, int column, int row,
                       int span = 1) {
    return inkPixels(image, grid, column, row, span) >= 2;
}

}  // namespace vantle::screen_check
