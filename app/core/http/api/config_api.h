#pragma once
// The version endpoint of the service API.

#include "core/common/json.h"

#include <QCoroTask>

#include <cstdint>
#include <optional>

class ConfigApi {
public:
    // GET "/versions/<n>": "data" holds "versNum", "downUrl", "note" and "createAt"; nothing
    // when the request failed.
    static QCoro::Task<std::optional<OrderedJson>> getNewVersion(int64_t n);
};
