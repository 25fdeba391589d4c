#pragma once
// The navigation controller of the main layout, one shared instance: every screen switches
// pages through navigate(). The caller selects the matching menu item itself.

#include "core/common/instance_registry.h"
#include "core/index/index_state.h"

#include <QString>

#include <memory>

class IndexLogic {
public:
    const std::shared_ptr<IndexState> state = InstanceRegistry::findOrPut<IndexState>();

    // Replaces the navigator's page by the page of the route `name` ("/hosts", ...); there
    // is no back stack. Before the navigator exists nothing happens.
    void navigate(const QString& name) {
        // The navigator is a widget: it is reached through its invokable replace(), so that
        // this layer needs none.
        if (state->navigatorKey) {
            QMetaObject::invokeMethod(state->navigatorKey, "replace", Qt::DirectConnection,
                                      Q_ARG(QString, name));
        }
    }
};
