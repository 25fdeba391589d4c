#pragma once
// The main layout's state: the nested navigator that fills the page area, and the width of
// the side-menu column (250 open, 0 closed).

#include "core/common/observable.h"

#include <QPointer>
#include <QWidget>

inline constexpr double kMenuOpenWidth = 250;

// One shared instance in the instance registry: the workspace narrows the menu through it
// without knowing the page that shows it.
class IndexState {
public:
    // The view's navigator, set while it exists.
    QPointer<QWidget> navigatorKey;
    Observable<double> menuWidth{kMenuOpenWidth};
};
