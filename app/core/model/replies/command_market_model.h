#pragma once
// One entry of the command market, from one element of the "/command/page" reply's
// "data"."records" list; never stored.

#include "core/common/json.h"

#include <QString>

#include <cstdint>

struct CommandMarketModel {
    // `userId` (0), `title` and `remark` (empty) may be missing or null; every other key must
    // hold a value of its kind. A failure is a JsonTypeError.
    static CommandMarketModel fromJson(const OrderedJson& json);
    // "CommandMarketModel{id: ..., ...}" without `syncCommandId`.
    QString toString() const;

    QString id;
    int64_t parentId = 0;
    int64_t userId = 0;
    int64_t classId = 0;
    QString title;
    QString remark;
    QString content;
    int64_t share = 0;
    int64_t score = 0;
    int64_t useNum = 0;
    int64_t likeNum = 0;
    QString createTime;
    QString updateTime;
    int64_t deleted = 0;
    QString commandClassName;
    bool myself = false;
    bool use = false;
    bool like = false;
    QString userName;
    // The sharer's local command id; names the entry when its sharer removes it.
    QString syncCommandId;

    bool operator==(const CommandMarketModel&) const = default;
};
