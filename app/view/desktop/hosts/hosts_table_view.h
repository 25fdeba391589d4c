#pragma once
// The scrolling rows of the hosts table with their header. It tells which part of a row a
// click hit (the check box, the edit or delete button, or the rest of the row), shows the
// buttons' tooltips and keeps the id of the row under the pointer.

#include "core/common/observable.h"

#include <QTableView>

class HostsHeaderView;
class HostsTableModel;

class HostsTableView : public QTableView {
    Q_OBJECT
public:
    explicit HostsTableView(HostsTableModel* model, QWidget* parent = nullptr);

    HostsTableModel* hostsModel() const { return _model; }
    HostsHeaderView* hostsHeader() const { return _header; }

    // The id of the row under the pointer, empty when it is over no row.
    Observable<QString> hoveredHostId;

signals:
    void rowClicked(const QString& id);
    void tickClicked(const QString& id);
    void editClicked(const QString& id);
    void deleteClicked(const QString& id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Part { None, Row, Tick, Edit, Delete };
    Part partAt(const QPoint& position, QString* id) const;
    void hover(const QPoint& position);
    void shareColumns();

    HostsTableModel* _model;
    HostsHeaderView* _header;
    QPersistentModelIndex _pressed;
};
