#pragma once
// The pop-up menu of the workspace (the terminal's right click, a tab's menu, the edited
// files): entries 48 high on the page background at 80 % opacity. It deletes itself when it
// closes.

#include <QMenu>

QMenu* createTintedMenu(QWidget* parent, const QString& objectName);
