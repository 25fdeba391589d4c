#pragma once
// The workspace's eleven key bindings as they ship, and the intent each binding's name
// raises in the terminal view. An intent is named after its class ("CopyIntent"); the
// pane's action table (view/desktop/term/term_actions.h) carries it out.

#include "core/model/records/shortcut_model.h"

#include <QList>
#include <QString>

#include <optional>

// The defaults in their list order, which is also the order of the help overlay.
QList<ShortcutModel> defaultShortcutModels();

// The intent class of a binding's name, or nothing for a name that is not one of the
// eleven.
std::optional<QString> intentNameOf(const QString& shortcutName);
