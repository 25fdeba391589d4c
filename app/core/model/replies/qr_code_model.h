#pragma once
// A community group's QR code on the settings page, built from one element of the
// "/groups_qrcode" reply's "data" list; never stored.

#include "core/common/json.h"

#include <QString>

#include <cstdint>

struct QRCodeModel {
    // All five keys must be present with their kinds; a failure is a JsonTypeError.
    static QRCodeModel fromJson(const OrderedJson& json);
    OrderedJson toJson() const;

    int64_t id = 0;
    QString name;
    QString url;  // the image's address, shown 150 by 150
    int64_t type = 0;
    int64_t state = 0;
};
