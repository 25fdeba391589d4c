/*
 * Fetches the latest notice and returns the reply unread.
 */
#include "core/http/api/notice_api.h"

#include "core/http/http_service.h"

QCoro::Task<std::optional<OrderedJson>> NoticeApi::getNew() {
    return httpService().get(QStringLiteral("/notice/new"));
}
