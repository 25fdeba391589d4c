#pragma once
// The nested navigator of the page area: it always holds exactly one page, and replacing it
// builds the new page from the route table and fades it in over 100 ms.

#include "view/desktop/index/route_table.h"

#include <QPointer>
#include <QWidget>

class IndexNavigator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMilliseconds = 100;

    IndexNavigator(RouteContext context, QWidget* parent = nullptr);

    void setRouteContext(RouteContext context) { _context = context; }
    // Invoked by name from IndexLogic::navigate.
    Q_INVOKABLE void replace(const QString& name);
    QWidget* page() const { return _page; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RouteContext _context;
    QPointer<QWidget> _page;
};
