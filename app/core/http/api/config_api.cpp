/*
 * Asks for a release by number: 11 gives "/versions/11".
 */
#include "core/http/api/config_api.h"

#include "core/http/http_service.h"

QCoro::Task<std::optional<OrderedJson>> ConfigApi::getNewVersion(int64_t n) {
    return httpService().get(QStringLiteral("/versions/") + QString::number(n));
}
