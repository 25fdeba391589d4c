/*
 * Connects the user's choices to the market's service and its replies to the shared state.
 * Choosing a page, category or search text first writes the state and then calls
 * loadMoreCommandMarket. That order matters: if a request is already out, the call returns at once
 * and the running loop finds the new values by comparing queries. A reply that is still current
 * goes to _showPage, which reads it completely before it changes the list.
 */
#include "core/command_market/command_market_logic.h"

#include "common/async_task.h"
#include "common/console.h"
#include "common/ui_feedback.h"
#include "core/http/api/command_market_api.h"

#include <exception>

void CommandMarketLogic::onStart() {
    runDetached(loadMoreCommandMarket());
    runDetached(loadCommandMarketClass());
}

QCoro::Task<> CommandMarketLogic::loadCommandMarketClass() {
    // Owning a reference to itself keeps the object, and so its state, alive across the await.
    const auto alive = shared_from_this();
    QList<CommandMarketClassModel> classes;
    try {
        classes = co_await CommandMarketApi::listCommandMarketClass();
    } catch (const std::exception& error) {
        // The market stays usable without its category buttons; the user hears why they
        // are missing, as when the service answers without success.
        printLine(QStringLiteral("Command categories: ") + QString::fromUtf8(error.what()));
        showToastFlat(QStringLiteral("失败"), QStringLiteral("命令分类加载失败，请稍后重试"),
                      ToastKind::Error);
        co_return;
    }
    // The two built-in categories are added only to a non-empty answer. They are prepended in
    // reverse, so "全部" ends up first.
    if (!classes.isEmpty()) {
        classes.prepend({1, QStringLiteral("我上传的")});
        classes.prepend({0, QStringLiteral("全部")});
    }
    state->classes.replace(classes);
}

CommandMarketLogic::Query CommandMarketLogic::_query() const {
    return {state->current.get(), state->size.get(), state->keyword.get(), state->classId.get()};
}

void CommandMarketLogic::_showPage(const OrderedJson& reply) {
    try {
        // A missing "success" becomes null here, which differs from true, so it is treated like a
        // refusal.
        if (!reply.is_object() || reply.value("success", OrderedJson()) != true) {
            return;
        }
        const OrderedJson& data = reqObject(reply, "data");
        QList<CommandMarketModel> list;
        for (const OrderedJson& record : reqArray(data, "records")) {
            list.append(CommandMarketModel::fromJson(record));
        }
        if (list.isEmpty()) {
            state->list.clear();
            return;
        }
        // Read before the list is replaced: if "total" is missing or of the wrong type, the old
        // list and the old total both stay.
        const int64_t total = reqInt(data, "total");
        state->list.replace(list);
        state->total.set(total);
    } catch (const JsonTypeError& error) {
        printLine(QStringLiteral("Command market page: ") + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> CommandMarketLogic::loadMoreCommandMarket() {
    // Nothing suspends between this test and setting the flag, so a second call on the same thread
    // cannot slip in between.
    if (state->loading.get()) {
        co_return;
    }
    const auto alive = shared_from_this();
    state->loading.set(true);
    try {
        for (;;) {
            const Query sent = _query();
            const std::optional<OrderedJson> reply = co_await CommandMarketApi::pageCommandMarket(
                sent.current, sent.size, sent.keyword, QString::number(sent.classId));
            // If "ls" was sent and the user has since typed "lsof", the queries differ: the reply
            // is dropped and the loop sends "lsof". It ends when the query is unchanged after a
            // reply.
            if (sent != _query()) {
                continue;
            }
            if (reply) {
                _showPage(*reply);
            }
            break;
        }
    } catch (...) {
        // Without this reset an error would leave the guard set, and later calls would return
        // without loading.
        state->loading.set(false);
        throw;
    }
    state->loading.set(false);
}

void CommandMarketLogic::jumpToPage(int64_t page) {
    if (page <= 0 || page > totalPages()) {
        return;
    }
    state->current.set(page);
    state->list.clear();
    runDetached(loadMoreCommandMarket());
}

void CommandMarketLogic::selectByClassId(int64_t id) {
    state->current.set(1);
    state->size.set(20);
    state->classId.set(id);
    runDetached(loadMoreCommandMarket());
}

void CommandMarketLogic::searchCommandMarket(const QString& text) {
    state->keyword.set(text);
    runDetached(loadMoreCommandMarket());
}

int64_t CommandMarketLogic::totalPages() const {
    const int64_t size = state->size.get();
    // Rounds up: with 20 to a page, 41 entries give 60 / 20 = 3 pages and 40 give 59 / 20 = 2. No
    // entries give 0, so jumpToPage then refuses each page.
    return size <= 0 ? 0 : (state->total.get() + size - 1) / size;
}
