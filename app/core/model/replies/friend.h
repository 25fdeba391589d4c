#pragma once
// A partner entry of the settings page, built from one element of the "/friends" reply's
// "data" list; never stored.

#include "core/common/json.h"

#include <QString>

#include <cstdint>

struct Friend {
    // Every key but "sort" must be present with its kind; "sort" gives 0 when missing or
    // null. A failure is a JsonTypeError.
    static Friend fromJson(const OrderedJson& json);
    OrderedJson toJson() const;

    int64_t id = 0;
    QString name;
    QString description;
    QString svgBlack;  // the logo's address, shown under the dark theme
    QString svgWhite;  // the logo's address, shown under the light theme
    QString url;
    int64_t state = 0;
    int64_t sort = 0;
};
