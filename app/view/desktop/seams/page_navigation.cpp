/*
 * Climbs from the widget itself through its parents and returns the nearest one that also
 * implements PageNavigation.
 */
#include "view/desktop/seams/page_navigation.h"

#include <QWidget>

PageNavigation* PageNavigation::of(QWidget* widget) {
    for (QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        if (auto* navigation = dynamic_cast<PageNavigation*>(at)) {
            return navigation;
        }
    }
    return nullptr;
}
