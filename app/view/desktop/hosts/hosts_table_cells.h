#pragma once
// How the hosts table draws its cells, and where a cell's check box and buttons lie (the
// view hit-tests clicks and tooltips with the same rectangles). Text cells are one line with
// an ellipsis where the text is cut; rows alternate slightly in shade and the row under the
// pointer is grey.

#include "core/common/observable.h"

#include <QStyledItemDelegate>

class HostsTableModel;

inline constexpr int kCellPadding = 12;
inline constexpr int kRowHeight = 50;
inline constexpr int kFirstColumnWidth = 200;
inline constexpr int kCheckBoxSize = 16;
inline constexpr int kActionIconSize = 18;
inline constexpr int kGroupDotSize = 10;
inline constexpr int kGroupNameWidth = 100;

QRect checkBoxRect(const QRect& cell);
QRect editButtonRect(const QRect& cell);
QRect deleteButtonRect(const QRect& cell);

// The shade of every other row, and of the row under the pointer, over the page.
QColor alternateRowShade();
QColor hoveredRowShade();

class HostsTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `hoveredHostId` names the row under the pointer (empty for none).
    HostsTableDelegate(HostsTableModel* model, const Observable<QString>* hoveredHostId,
                       QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    HostsTableModel* _model;
    const Observable<QString>* _hoveredHostId;
};
