/*
 * Finds the builder for a route name in kRoutes and runs it. The pages are made without a parent,
 * so the caller must take them over, as IndexNavigator does in _show.
 */
#include "view/desktop/index/route_table.h"

#include "core/index/index_state.h"
#include "view/desktop/command_market/command_market_page.h"
#include "view/desktop/configs/configs_page.h"
#include "view/desktop/hosts/hosts_page.h"
#include "view/desktop/login/login_page.h"
#include "view/desktop/notes/notes_page.h"
#include "view/desktop/term/term_page.h"

namespace {

QWidget* buildTermPage(const RouteContext& context) {
    auto* page = new TermPage;
    page->setObjectName(QStringLiteral("term_page"));
    // The width is set while the page is being built, before it shows; IndexPage answers by
    // animating the column shut.
    if (context.closeMenuOnTerminal && context.state != nullptr) {
        context.state->menuWidth.set(0);
    }
    return page;
}

// Gives pages that need no context the signature that Route::build expects.
template <class Page>
QWidget* build(const RouteContext&) {
    return new Page;
}

struct Route {
    const char* name;
    QWidget* (*build)(const RouteContext&);
};

constexpr Route kRoutes[] = {
    {"/hosts", build<HostsPage>},
    {"/term", buildTermPage},
    {"/note", build<NotesPage>},
    {"/setting", build<ConfigsPage>},
    {"/command_market", build<CommandMarketPage>},
    {"/login", build<LoginPage>},
};

}  // namespace

QWidget* buildRoutePage(const QString& name, const RouteContext& context) {
    for (const Route& route : kRoutes) {
        if (name == QLatin1String(route.name)) {
            return route.build(context);
        }
    }
    return new HostsPage;
}
