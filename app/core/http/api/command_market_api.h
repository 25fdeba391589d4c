#pragma once
// The command-market endpoints of the service API. Each but listCommandMarketClass gives
// the reply body, or nothing when the request failed.

#include "core/common/json.h"
#include "core/model/replies/command_market_class_model.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class CommandMarketApi {
public:
    using Reply = QCoro::Task<std::optional<OrderedJson>>;

    // The categories when the reply's "success" is true; otherwise the error toast
    // "失败" / "命令分类加载失败，请稍后重试" and no category. A failed request, or an
    // element that is no category, fails with an error.
    static QCoro::Task<QList<CommandMarketClassModel>> listCommandMarketClass();
    // GET "/command/page" with "current", "size", "share" 1, "keyword" and "classId";
    // "data" holds "records" and "total".
    static Reply pageCommandMarket(int64_t current, int64_t size, QString keyword, QString classId);
    // JSON {"commandId", "syncCommandId"} to "/command/use".
    static Reply useCommandMarket(OrderedJson map);
    // POST "/command/unUse/<id>" without a body.
    static Reply unUseCommandMarket(QString id);
    // POST "/command/delete/<id>" without a body.
    static Reply removeCommandMarket(QString id);
    // JSON {"title", "content", "share" 1, "classId", "syncCommandId"} to "/command".
    static Reply shareCommandMarket(OrderedJson map);
};
