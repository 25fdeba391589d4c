#pragma once
// The route table of the page area: route names matched exactly, each building a new page;
// any other name (the initial "/" among them) builds the hosts page.

#include <QString>
#include <QWidget>

#include <functional>

inline const QString kInitialRoute = QStringLiteral("/");

class IndexState;

struct RouteContext {
    IndexState* state = nullptr;
    // Building "/term" closes the menu column (menuWidth 0) when this is set.
    bool closeMenuOnTerminal = false;
};

QWidget* buildRoutePage(const QString& name, const RouteContext& context);
