/*
 * Arranges items in rows that wrap at the available width. One routine, arrange, does both the
 * measuring for heightForWidth and the placing for setGeometry, so the height promised and the
 * rows drawn follow the same breaks. It collects a row until the next item no longer fits, then
 * hands it to placeRow. The layout owns its items until takeAt gives them up.
 */
#include "view/common/flow_layout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing, Rows rows)
    : QLayout(parent),
      _horizontalSpacing(horizontalSpacing),
      _verticalSpacing(verticalSpacing),
      _rows(rows) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item) {
    _items.append(item);
}

int FlowLayout::count() const {
    return int(_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    // value() gives null for an index out of range, which is how callers walking a QLayout find
    // the end.
    return _items.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const {
    return {};
}

bool FlowLayout::hasHeightForWidth() const {
    return true;
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

// The largest width and height of single items, not their sum, since items can wrap: 40x20 and
// 60x10 give 60x20 plus margins.
QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : _items) {
        size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const {
    return minimumSize();
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    int rowWidth = 0;
    int rowHeight = 0;
    // A row is placed once it is known to be full, since a centred one needs its width.
    QList<Placed> row;
    for (QLayoutItem* item : _items) {
        // Hidden widgets take neither room nor spacing.
        if (item->isEmpty()) {
            continue;
        }
        // An item wider than the area is cut to its width and so gets a row to itself; the lower
        // bound of 1 covers an area of no or negative width.
        const QSize hint = item->sizeHint().boundedTo(QSize(std::max(area.width(), 1), INT_MAX));
        // With width 100 and spacing 10, items of 40, 40 and 30 break before the third: 40 + 10 +
        // 40 = 90 fits, 90 + 10 + 30 = 130 does not.
        if (!row.isEmpty() && rowWidth + _horizontalSpacing + hint.width() > area.width()) {
            if (apply) {
                placeRow(row, area, y, rowWidth, rowHeight);
            }
            row.clear();
            y += rowHeight + _verticalSpacing;
            rowWidth = 0;
            rowHeight = 0;
        }
        rowWidth += (row.isEmpty() ? 0 : _horizontalSpacing) + hint.width();
        rowHeight = std::max(rowHeight, hint.height());
        row.append({item, hint});
    }
    if (apply) {
        // The last row has no following item to push it out, so it is placed here.
        placeRow(row, area, y, rowWidth, rowHeight);
    }
    const QMargins margins = contentsMargins();
    // y began below the top margin, so subtracting the rect's top counts that margin in.
    return y + rowHeight - rect.y() + margins.bottom();
}

void FlowLayout::placeRow(const QList<Placed>& row, const QRect& area, int top, int width,
                          int height) const {
    const bool centred = _rows == Rows::Centred;
    int x = area.x() + (centred ? std::max(0, (area.width() - width) / 2) : 0);
    for (const Placed& placed : row) {
        const int y = top + (centred ? (height - placed.size.height()) / 2 : 0);
        placed.item->setGeometry(QRect(QPoint(x, y), placed.size));
        x += placed.size.width() + _horizontalSpacing;
    }
}
