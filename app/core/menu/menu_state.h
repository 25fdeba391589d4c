#pragma once
// Which menu item is selected and which one the pointer is over.

#include "core/common/observable.h"

#include <QString>

#include <optional>

class MenuState {
public:
    // The key of the selected item: "hosts" at the start (the hosts page is the first page).
    Observable<QString> selected{QStringLiteral("hosts")};
    Observable<std::optional<QString>> hovered;
};
