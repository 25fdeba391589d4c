#pragma once
// The side menu's controller, one shared instance: every screen that switches pages
// selects the matching item through selectMenu(). Keys in use: the items' keys and
// "login", which selects no item.

#include "core/menu/menu_state.h"

#include <memory>

class MenuLogic {
public:
    const std::shared_ptr<MenuState> state = std::make_shared<MenuState>();

    void selectMenu(const QString& key) { state->selected.set(key); }
    void setHover(std::optional<QString> key) { state->hovered.set(std::move(key)); }
};
