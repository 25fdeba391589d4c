/*
 * Mouse and tooltip events hand their viewport position to partAt, which finds the row's id and
 * the part hit; a release turns these into one of the four click signals, helped by the index the
 * press left in _pressed. Moves and model resets go through hover, which writes hoveredHostId, and
 * a change of that id repaints the viewport. Column widths are computed by shareColumns at each
 * resize, not left to the header.
 */
#include "view/desktop/hosts/hosts_table_view.h"

#include "view/common/plain_label.h"
#include "view/desktop/hosts/hosts_header_view.h"
#include "view/desktop/hosts/hosts_table_cells.h"
#include "view/desktop/hosts/hosts_table_model.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>
#include <array>

HostsTableView::HostsTableView(HostsTableModel* model, QWidget* parent)
    : QTableView(parent), _model(model), _header(new HostsHeaderView(HostsTableModel::Ping, this)) {
    setModel(model);
    setHorizontalHeader(_header);
    // The delegate holds a pointer to a member of this view and is deleted as its child, which
    // happens after that member is gone: its destructor must not touch the id.
    setItemDelegate(new HostsTableDelegate(model, &hoveredHostId, this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    // Without tracking, Qt sends move events while a button is held and not otherwise, and hover
    // would not follow the pointer.
    setMouseTracking(true);
    viewport()->setObjectName(QStringLiteral("hostsTableViewport"));
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTableView { background: transparent; }"));
    _header->setSectionResizeMode(QHeaderView::Fixed);
    // Repaints the whole viewport, as a change concerns two rows: the one left and the one
    // entered.
    connect(&hoveredHostId, &ObservableSignal::changed, viewport(), qOverload<>(&QWidget::update));
    // A reset can put another host under a pointer that stays still, and no mouse event tells of
    // it.
    connect(model, &QAbstractItemModel::modelReset, this,
            [this] { hover(viewport()->mapFromGlobal(QCursor::pos())); });
}

// Qt also reports the viewport's own resizing here, so a vertical scroll bar that takes or frees
// width leads to a new sharing.
void HostsTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    shareColumns();
}

namespace {

// The columns whose texts have a widest form: an IPv4 address and the time of the last
// connection ("yyyy-MM-dd HH:mm").
struct WidestText {
    int column;
    const char* text;
};
constexpr WidestText kWidestTexts[] = {
    {HostsTableModel::Address, "255.255.255.255"},
    {HostsTableModel::LastConnection, "0000-00-00 00:00"},
};

}  // namespace

void HostsTableView::shareColumns() {
    // The first column is fixed; the other six share what is left, the last taking the
    // pixels that do not divide evenly. A column whose widest text would not fit its share
    // takes that text's width (so that no address or date is cut at the window's usual
    // size), and the others share what remains.
    constexpr int kShared = HostsTableModel::ColumnCount - 1;
    const int rest = std::max(0, viewport()->width() - kFirstColumnWidth);
    setColumnWidth(HostsTableModel::Name, kFirstColumnWidth);
    // Zero marks a column without a width of its own, which therefore shares what is left.
    std::array<int, HostsTableModel::ColumnCount> wide{};
    int taken = 0;
    int sharing = kShared;
    for (const WidestText& widest : kWidestTexts) {
        const int needed =
            fontMetrics().horizontalAdvance(QLatin1String(widest.text)) + 2 * kCellPadding + 2;
        // The test is against the even sixth of rest, not against what earlier entries left over,
        // so the order of kWidestTexts does not matter.
        if (needed > rest / kShared) {
            wide[widest.column] = needed;
            taken += needed;
            --sharing;
        }
    }
    // Example: rest 703 gives an even share of 117. If the address needs 130 and the date 150,
    // taken is 280, left is 423 and four columns share it: three get 105 and the last 423 - 3 *
    // 105 = 108. If the two need more than rest, left is 0 and the sharing columns get no width.
    const int left = std::max(0, rest - taken);
    // The column that takes the remainder is searched for, so that giving Actions a widest text
    // too would pass the remainder on to Group.
    int lastShared = 0;
    for (int column = 1; column <= kShared; ++column) {
        if (wide[column] == 0) {
            lastShared = column;
        }
    }
    for (int column = 1; column <= kShared; ++column) {
        int width = wide[column];
        if (width == 0) {
            width = column < lastShared ? left / sharing : left - (sharing - 1) * (left / sharing);
        }
        setColumnWidth(column, width);
    }
}

// Takes viewport coordinates. The id is written when a row is hit and left as it was for
// Part::None.
HostsTableView::Part HostsTableView::partAt(const QPoint& position, QString* id) const {
    const QModelIndex index = indexAt(position);
    if (!index.isValid()) {
        return Part::None;
    }
    *id = index.data(HostsTableModel::HostIdRole).toString();
    const QRect cell = visualRect(index);
    if (index.column() == HostsTableModel::Name && checkBoxRect(cell).contains(position)) {
        return Part::Tick;
    }
    if (index.column() == HostsTableModel::Actions) {
        if (editButtonRect(cell).contains(position)) {
            return Part::Edit;
        }
        if (deleteButtonRect(cell).contains(position)) {
            return Part::Delete;
        }
    }
    return Part::Row;
}

void HostsTableView::mousePressEvent(QMouseEvent* event) {
    // The index is persistent, so a model reset between press and release makes it invalid and the
    // release then counts as no click.
    _pressed = event->button() == Qt::LeftButton ? indexAt(event->pos()) : QModelIndex();
    QTableView::mousePressEvent(event);
}

void HostsTableView::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Cleared before the signals go out, so one press serves one release at most. The part is
    // taken where the button is released; the press has only to share its row.
    const QModelIndex pressed = _pressed;
    _pressed = QModelIndex();
    QString id;
    const Part part = partAt(event->pos(), &id);
    // A click is a press and a release on the same row.
    if (!pressed.isValid() || pressed.row() != indexAt(event->pos()).row()) {
        return;
    }
    // The signals come last and carry a copy of the id, so a slot may reset the model without harm
    // to this method.
    switch (part) {
        case Part::Row:
            emit rowClicked(id);
            break;
        case Part::Tick:
            emit tickClicked(id);
            break;
        case Part::Edit:
            emit editClicked(id);
            break;
        case Part::Delete:
            emit deleteClicked(id);
            break;
        case Part::None:
            break;
    }
}

// The position may lie outside the viewport, since the reset handler passes the cursor's place
// wherever it is; the id is then emptied.
void HostsTableView::hover(const QPoint& position) {
    const QModelIndex index =
        viewport()->rect().contains(position) ? indexAt(position) : QModelIndex();
    hoveredHostId.set(index.isValid() ? index.data(HostsTableModel::HostIdRole).toString()
                                      : QString());
    QString id;
    const Part part = partAt(position, &id);
    viewport()->setCursor(part == Part::None ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void HostsTableView::mouseMoveEvent(QMouseEvent* event) {
    hover(event->pos());
    QTableView::mouseMoveEvent(event);
}

void HostsTableView::leaveEvent(QEvent* event) {
    // No move event follows once the pointer has left, so the last row would otherwise stay the
    // hovered one.
    hoveredHostId.set(QString());
    QTableView::leaveEvent(event);
}

bool HostsTableView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QString id;
        const Part part = partAt(help->pos(), &id);
        QString tip;
        if (part == Part::Edit) {
            tip = QStringLiteral("编辑");
        } else if (part == Part::Delete) {
            tip = QStringLiteral("删除");
        } else if (part != Part::None) {
            tip = plainToolTip(indexAt(help->pos()).data(Qt::ToolTipRole).toString());
        }
        // Over no row the tip is empty, and a tip still showing from an earlier cell is taken
        // away. Returning true keeps the event from the base class, which would ask the delegate
        // for a tip.
        if (tip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), tip, viewport());
        }
        return true;
    }
    return QTableView::viewportEvent(event);
}
