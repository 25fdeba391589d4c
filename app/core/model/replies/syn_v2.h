#pragma once
// One cloud backup as the service lists it ("/synV2") and the restore dialog shows it; never
// stored. `content` is the encrypted document, `numberContent` the summary of its upload.

#include "core/common/json.h"

#include "vesk/binary/date_time.h"

#include <QString>

#include <cstdint>

struct SynV2 {
    // "content" gives the empty text when missing or null; the other keys are required.
    static SynV2 fromJson(const OrderedJson& json);
    OrderedJson toJson() const;
    QString toString() const;

    QString id;
    int64_t userId = 0;
    QString content;
    vesk::DateTime createAt = vesk::DateTime::fromMicrosecondsSinceEpoch(0);
    QString numberContent;
};
