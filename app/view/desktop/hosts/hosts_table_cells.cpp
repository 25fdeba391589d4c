/*
 * Paints each cell by hand from the model's roles, with no child widgets for the check box and the
 * buttons. paint first fills the background, then branches on the column. The rectangle functions
 * take just the cell, so painting and hit-testing reach the same result without sharing state.
 * Painting also drives the pings: a cell of the Ping column asks the model for its answer when it
 * is drawn.
 */
#include "view/desktop/hosts/hosts_table_cells.h"

#include "core/common/theme/custom_app_theme.h"
#include "view/common/icons/app_icons.h"
#include "view/common/theme/named_colors.h"
#include "view/desktop/hosts/hosts_table_model.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kActionGap = 12;

void drawElided(QPainter* painter, const QRect& area, const QString& text) {
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
}

void drawCheckBox(QPainter* painter, const QRect& box, bool checked, const AppTheme& theme) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Moved in by half the 1.5 pixel outline, so the stroke stays inside the box and is not cut at
    // its edge.
    const QRectF frame = QRectF(box).adjusted(0.75, 0.75, -0.75, -0.75);
    if (checked) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(theme.primaryColor);
        painter->drawRoundedRect(frame, 3, 3);
        QPainterPath tick;
        // Given as shares of the box, so the tick scales with it: in 16 pixels it runs from about
        // (4, 8.3) down to (6.9, 11.2) and up to (12.2, 5.1).
        tick.moveTo(box.left() + box.width() * 0.25, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.70);
        tick.lineTo(box.left() + box.width() * 0.76, box.top() + box.height() * 0.32);
        painter->setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(tick);
    } else {
        painter->setPen(QPen(NamedColors::grey, 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(frame, 3, 3);
    }
    painter->restore();
}

}  // namespace

QRect checkBoxRect(const QRect& cell) {
    // QRect::center rounds down for an even height, hence the + 1. In a 50 pixel row starting at 0
    // the centre is 24, so the box starts at 24 - 8 + 1 = 17 and leaves 17 pixels on both sides.
    return QRect(cell.left() + kCellPadding, cell.center().y() - kCheckBoxSize / 2 + 1,
                 kCheckBoxSize, kCheckBoxSize);
}

QRect editButtonRect(const QRect& cell) {
    return QRect(cell.left() + kCellPadding, cell.center().y() - kActionIconSize / 2 + 1,
                 kActionIconSize, kActionIconSize);
}

QRect deleteButtonRect(const QRect& cell) {
    // The step is 18 + 12 = 30: with the cell at 700, edit starts at 712 and delete at 742.
    return editButtonRect(cell).translated(kActionIconSize + kActionGap, 0);
}

QColor alternateRowShade() {
    QColor shade = currentAppTheme().text.bodyColor;
    // An alpha of 10 out of 255 is about 4 %. Taken from the text colour, the shade darkens under
    // dark text and lightens under light text.
    shade.setAlpha(10);
    return shade;
}

QColor hoveredRowShade() {
    QColor shade = NamedColors::grey;
    shade.setAlpha(60);
    return shade;
}

HostsTableDelegate::HostsTableDelegate(HostsTableModel* model,
                                       const Observable<QString>* hoveredHostId, QObject* parent)
    : QStyledItemDelegate(parent), _model(model), _hoveredHostId(hoveredHostId) {}

QSize HostsTableDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    // Only the height is forced, whatever the font or content; the width stays the base class's.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight);
}

void HostsTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const AppTheme theme = currentAppTheme();
    const QRect cell = option.rect;
    painter->save();
    const QString id = index.data(HostsTableModel::HostIdRole).toString();
    // The cells of a row share one host id, so the whole row lights up. The empty check is needed
    // because an empty hovered id means no row, and a cell without a host would otherwise match
    // it. Hover wins over the alternate shade.
    if (!id.isEmpty() && id == _hoveredHostId->get()) {
        painter->fillRect(cell, hoveredRowShade());
    } else if (index.row() % 2 == 1) {
        painter->fillRect(cell, alternateRowShade());
    }
    painter->setFont(option.font);
    painter->setPen(theme.text.bodyColor);
    const QString text = index.data(Qt::DisplayRole).toString();
    QRect textArea = cell.adjusted(kCellPadding, 0, -kCellPadding, 0);
    switch (index.column()) {
        case HostsTableModel::Name: {
            const QRect box = checkBoxRect(cell);
            drawCheckBox(painter, box, index.data(Qt::CheckStateRole).toInt() == Qt::Checked,
                         theme);
            // right() is the last pixel inside the box, so + 1 steps past it and 8 is the gap. In
            // a cell at 0 the box covers 12 to 27 and the name starts at 36.
            textArea.setLeft(box.right() + 1 + 8);
            drawElided(painter, textArea, text);
            break;
        }
        case HostsTableModel::Ping: {
            // Called on every repaint, which is fine because the model ignores addresses already
            // answered or asked. Rows that are never painted are not pinged from here.
            _model->ensurePing(index.row());
            const QVariant color = index.data(Qt::ForegroundRole);
            // Without an answer there is no colour, and the dash keeps the body colour set above.
            if (color.isValid()) {
                painter->setPen(color.value<QColor>());
            }
            drawElided(painter, textArea, text);
            break;
        }
        case HostsTableModel::Group: {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(index.data(HostsTableModel::GroupColorRole).value<QColor>());
            const QRect dot(textArea.left(), cell.center().y() - kGroupDotSize / 2 + 1,
                            kGroupDotSize, kGroupDotSize);
            painter->drawEllipse(dot);
            // The dot was drawn with no pen, and text drawn that way would not appear.
            painter->setPen(theme.text.bodyColor);
            const int left = dot.right() + 1 + 6;
            // The name gets at most 100 pixels, less in a narrow column. In a cell from 0 to 159
            // the text starts at 28 and 147 - 28 = 119 are free, so 100 applies; in one from 0 to
            // 99 it is 87 - 28 = 59.
            drawElided(painter,
                       QRect(left, cell.top(), std::min(kGroupNameWidth, textArea.right() - left),
                             cell.height()),
                       text);
            break;
        }
        case HostsTableModel::Actions: {
            // The icons are made for the device's pixel ratio, so they stay sharp on scaled
            // screens.
            const qreal ratio = painter->device()->devicePixelRatioF();
            painter->drawPixmap(editButtonRect(cell), iconPixmap(AppIcon::Edit, theme.primaryColor,
                                                                 kActionIconSize, ratio));
            painter->drawPixmap(
                deleteButtonRect(cell),
                iconPixmap(AppIcon::Delete, NamedColors::red, kActionIconSize, ratio));
            break;
        }
        default:
            drawElided(painter, textArea, text);
            break;
    }
    painter->restore();
}
