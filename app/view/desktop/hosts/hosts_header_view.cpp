/*
 * Paints the table's column titles and, in the section given as pingSection, an icon that acts as
 * a button. Painting and mouse handling both get the icon's place from refreshIconRectIn, so the
 * spot that reacts is the spot that is drawn. A click ends in refreshRequested, and the owner
 * decides what a refresh does.
 */
#include "view/desktop/hosts/hosts_header_view.h"

#include "core/common/theme/custom_app_theme.h"
#include "view/common/icons/app_icons.h"
#include "view/desktop/hosts/hosts_table_cells.h"

#include <QMouseEvent>
#include <QPainter>

HostsHeaderView::HostsHeaderView(int pingSection, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), _pingSection(pingSection) {
    setFixedHeight(kHeight);
    setSectionsClickable(false);
    setHighlightSections(false);
    // Without tracking, move events come only while a button is held, and the cursor would not
    // change on a mere hover.
    setMouseTracking(true);
}

QFont HostsHeaderView::titleFont() const {
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

QRect HostsHeaderView::refreshIconRectIn(const QRect& section) const {
    const QString title =
        model() ? model()->headerData(_pingSection, Qt::Horizontal).toString() : QString();
    // Measured in the bold font that paintSection draws with; the normal font would put the icon
    // too far left.
    const int textWidth = QFontMetrics(titleFont()).horizontalAdvance(title);
    // A 44 pixel section has its centre at 21, so the icon starts at 21 - 7 + 1 = 15 and leaves 15
    // pixels above and below.
    return QRect(section.left() + kCellPadding + textWidth + 6,
                 section.center().y() - kRefreshIconSize / 2 + 1, kRefreshIconSize,
                 kRefreshIconSize);
}

QRect HostsHeaderView::refreshIconRect() const {
    // The viewport position takes scrolling into account, as the mouse position does.
    const QRect section(sectionViewportPosition(_pingSection), 0, sectionSize(_pingSection),
                        height());
    return refreshIconRectIn(section);
}

void HostsHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const AppTheme theme = currentAppTheme();
    painter->save();
    painter->fillRect(rect, theme.scaffoldBackground);
    painter->setPen(theme.text.bodyColor);
    painter->setFont(titleFont());
    const QString title =
        model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    const QRect textArea = rect.adjusted(kCellPadding, 0, -kCellPadding, 0);
    painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(title, Qt::ElideRight, textArea.width()));
    if (logicalIndex == _pingSection) {
        const QRect icon = refreshIconRectIn(rect);
        painter->drawPixmap(icon, iconPixmap(AppIcon::Refresh, theme.text.bodyColor,
                                             kRefreshIconSize, devicePixelRatioF()));
    }
    painter->restore();
}

void HostsHeaderView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && refreshIconRect().contains(event->pos())) {
        emit refreshRequested();
    }
    QHeaderView::mouseReleaseEvent(event);
}

void HostsHeaderView::mouseMoveEvent(QMouseEvent* event) {
    setCursor(refreshIconRect().contains(event->pos()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QHeaderView::mouseMoveEvent(event);
}
