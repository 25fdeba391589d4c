#pragma once
// The nested navigator of the page area: a stack of pages of which only the top one shows.
// `replace` drops the whole stack and builds the route's page from the route table; `push`
// lays a page over the top one, which stays alive and hidden underneath; `pop` drops the top
// page and shows the one beneath again. A page that comes to the top fades in over 100 ms.
//
// A dropped page is closed (QWidget::close, so its closeEvent can stop what it runs) and
// deleted once the event that dropped it is handled: it may be the page whose button asked.
//
// When the keyboard lies in the page that leaves (or nowhere, or a dialog will give it back
// there), the page that comes to the top takes it: one of its widgets if it gives it one as
// it shows, else the page itself.

#include "view/desktop/index/route_table.h"
#include "view/desktop/seams/page_navigation.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class IndexNavigator : public QWidget, public PageNavigation {
    Q_OBJECT
public:
    static constexpr int kFadeMilliseconds = 100;

    IndexNavigator(RouteContext context, QWidget* parent = nullptr);

    void setRouteContext(RouteContext context) { _context = context; }
    // Invoked by name from IndexLogic::navigate.
    Q_INVOKABLE void replace(const QString& name);
    void push(QWidget* page) override;
    void pop() override;

    // The page that shows.
    QWidget* page() const { return _pages.isEmpty() ? nullptr : _pages.last().data(); }
    int depth() const { return int(_pages.size()); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Takes the keyboard from the pages when one of them has it (or none has it) and
    // answers whether it did: then the page shown next takes it.
    bool _releaseKeyboard();
    void _show(QWidget* page, bool takeKeyboard);
    static void _drop(QWidget* page);

    RouteContext _context;
    QList<QPointer<QWidget>> _pages;
};
