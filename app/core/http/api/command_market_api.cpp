/*
 * Turns the command-market calls into requests on the shared HttpService. Only the category
 * listing reads its reply, checking it and building models from it. The others return the
 * service's task unread, so an absent reply or a refusal is left to the caller to judge.
 */
#include "core/http/api/command_market_api.h"

#include "common/ui_feedback.h"
#include "core/http/http_service.h"
#include "core/http/request_address.h"

#include <stdexcept>

QCoro::Task<QList<CommandMarketClassModel>> CommandMarketApi::listCommandMarketClass() {
    const QString path = QStringLiteral("/command-class/list");
    const std::optional<OrderedJson> reply = co_await httpService().get(path);
    if (!reply) {
        throw std::runtime_error("the command categories could not be loaded");
    }
    QList<CommandMarketClassModel> categories;
    // value() raises on anything but an object, so the type is tested first. A missing "success"
    // becomes null, which is not equal to true, and neither is the text "true".
    if (!reply->is_object() || reply->value("success", OrderedJson()) != true) {
        showToastFlat(QStringLiteral("失败"), QStringLiteral("命令分类加载失败，请稍后重试"),
                      ToastKind::Error);
        co_return categories;
    }
    for (const OrderedJson& element : reqArray(*reply, "data")) {
        categories.append(CommandMarketClassModel::fromJson(element));
    }
    co_return categories;
}

CommandMarketApi::Reply CommandMarketApi::pageCommandMarket(int64_t current, int64_t size,
                                                            QString keyword, QString classId) {
    // An empty keyword or classId is still put into the query, not left out here.
    const QueryParameters query = {{QStringLiteral("current"), QString::number(current)},
                                   {QStringLiteral("size"), QString::number(size)},
                                   {QStringLiteral("share"), QStringLiteral("1")},
                                   {QStringLiteral("keyword"), keyword},
                                   {QStringLiteral("classId"), classId}};
    return httpService().get(QStringLiteral("/command/page"), query);
}

CommandMarketApi::Reply CommandMarketApi::useCommandMarket(OrderedJson map) {
    return httpService().postJson(QStringLiteral("/command/use"), std::move(map));
}

CommandMarketApi::Reply CommandMarketApi::unUseCommandMarket(QString id) {
    // The id becomes part of the path, where a raw "/" or "?" would change the address asked for.
    return httpService().postJson(QStringLiteral("/command/unUse/") + pathSegment(id));
}

CommandMarketApi::Reply CommandMarketApi::removeCommandMarket(QString id) {
    return httpService().postJson(QStringLiteral("/command/delete/") + pathSegment(id));
}

CommandMarketApi::Reply CommandMarketApi::shareCommandMarket(OrderedJson map) {
    return httpService().postJson(QStringLiteral("/command"), std::move(map));
}
