#pragma once
// What a page may ask of the navigator that shows it, without knowing that navigator: lay a
// page over itself, or go back to the page beneath. The page area's navigator
// (view/desktop/index) implements it; a page finds it among its parents. Going to another
// route is IndexLogic::navigate's (core/index).

class QWidget;

class PageNavigation {
public:
    // The navigation that holds `widget` (a page or anything inside one), or null.
    static PageNavigation* of(QWidget* widget);

    // Takes `page` and shows it over the current one.
    virtual void push(QWidget* page) = 0;
    // Drops the top page unless it is the only one.
    virtual void pop() = 0;

protected:
    ~PageNavigation() = default;
};
