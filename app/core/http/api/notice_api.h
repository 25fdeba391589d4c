#pragma once
// The notice endpoint of the service API.

#include "core/common/json.h"

#include <QCoroTask>

#include <optional>

class NoticeApi {
public:
    // GET "/notice/new": "data" holds the latest notice's "id", "title", "content" and
    // "url"; nothing when the request failed.
    static QCoro::Task<std::optional<OrderedJson>> getNew();
};
