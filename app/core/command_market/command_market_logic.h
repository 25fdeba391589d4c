#pragma once
// The command market's controller: one process-wide instance, registered by the market page
// and by the quick-command panel and never removed. It loads the categories and one page of
// entries at a time for the state's page, category and search text.
//
// At most one page request is in flight (`loading` is the guard). A change of page, category
// or search text made meanwhile changes the state at once and sends nothing of its own; when
// the reply comes, a reply to an older query than the state now holds is dropped and one
// follow-up request with the current values goes out, so the list never shows the results
// of a query the user has already left.

#include "core/command_market/command_market_state.h"

#include <QCoroTask>

#include <memory>

class CommandMarketLogic : public std::enable_shared_from_this<CommandMarketLogic> {
public:
    // Runs once, when the registry takes this instance: loads the first page, then the
    // categories, neither awaited.
    void onStart();

    // `classes` := "全部" (0), "我上传的" (1) and the service's categories, or nothing when
    // the service gives none or cannot be reached.
    QCoro::Task<> loadCommandMarketClass();
    // Replaces the list with the page the state describes; returns at once while a request
    // is in flight. A reply without success, or one that does not read, changes nothing.
    QCoro::Task<> loadMoreCommandMarket();

    // Nothing for a page outside 1..totalPages; else empties the list and loads the page.
    void jumpToPage(int64_t page);
    // Page 1 of 20 entries in that category, the search text kept.
    void selectByClassId(int64_t id);
    // The page number and the category stay.
    void searchCommandMarket(const QString& text);

    int64_t totalPages() const;

    const std::shared_ptr<CommandMarketState> state = std::make_shared<CommandMarketState>();

private:
    struct Query {
        int64_t current;
        int64_t size;
        QString keyword;
        int64_t classId;
        bool operator==(const Query&) const = default;
    };
    Query _query() const;
    // Shows the reply when it reads; one that does not changes nothing.
    void _showPage(const OrderedJson& reply);
};
