#pragma once
// What the quick-command send dialog does with a command: its code with the typed values in
// place of the parameters, and the text sent to the left pane's current tab.

#include "core/model/records/command_model.h"

#include <QString>
#include <QStringList>

class TermState;

// `code` with every occurrence of each parameter's placeholder text replaced, parameter by
// parameter in list order, by the value at the same position (missing values count as
// empty). The values are plain text: "$" and "\" mean nothing, and the parameters' offsets
// are not used.
QString fillCommandParams(const QString& code, const CommandModel::CodeParams& params,
                          const QStringList& values);

// Runs `text` in the left pane's current tab (pasteToRun); false, sending nothing, when the
// left pane has no current tab.
bool sendToCurrentTab(const TermState& state, const QString& text);
