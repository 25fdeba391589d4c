#pragma once
// The command market page's state, owned by CommandMarketLogic and kept for the life of the
// process, so a return to the market shows the page, category and search of the last visit.

#include "core/common/observable.h"
#include "core/model/replies/command_market_class_model.h"
#include "core/model/replies/command_market_model.h"

#include <QString>

#include <cstdint>
#include <optional>

class CommandMarketState {
public:
    // Sent with every page request, as typed.
    Observable<QString> keyword;
    // True while a page request (or its follow-up) is in flight.
    Observable<bool> loading{false};
    Observable<int64_t> classId{0};
    ObservableList<CommandMarketModel> list;
    ObservableList<CommandMarketClassModel> classes;
    // The entry under the mouse pointer, set by the page.
    Observable<std::optional<CommandMarketModel>> hovered;
    // Counted from 1.
    Observable<int64_t> current{1};
    Observable<int64_t> size{20};
    // The number of entries the service last reported.
    Observable<int64_t> total{0};
    // How far the page's list is scrolled, in pixels from its top: a new visit shows the
    // list where the last one left it.
    int listScrollOffset = 0;
};
