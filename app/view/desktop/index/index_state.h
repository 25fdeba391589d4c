#pragma once
// The main layout's state: the nested navigator that fills the page area, and the width of
// the side-menu column (250 open, 0 closed).

#include "core/common/observable.h"

#include <QPointer>

class IndexNavigator;

inline constexpr double kMenuOpenWidth = 250;

class IndexState {
public:
    // Set while the navigator exists.
    QPointer<IndexNavigator> navigatorKey;
    Observable<double> menuWidth{kMenuOpenWidth};
};
