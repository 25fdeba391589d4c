#pragma once
// One category of the command market, from one element of the "/command-class/list"
// reply's "data" list; never stored.

#include "core/common/json.h"

#include <QString>

#include <cstdint>

struct CommandMarketClassModel {
    // Keeps "id" and "name" (both required); "userId" (integer or null), "sort" (integer),
    // "createTime" and "updateTime" (texts) must have those kinds and are dropped. A
    // failure is a JsonTypeError.
    static CommandMarketClassModel fromJson(const OrderedJson& json);

    int64_t id = 0;
    QString name;
};
