/*
 * Puts typed values into a command's code, and pastes a text into the left pane's current terminal
 * to run it.
 */
#include "core/commands/command_send.h"

#include "core/term/send_to_all.h"
#include "core/term/term_state.h"

QString fillCommandParams(const QString& code, const CommandModel::CodeParams& params,
                          const QStringList& values) {
    QString filled = code;
    for (qsizetype i = 0; i < params.size(); ++i) {
        const OrderedJson& param = params.at(i);
        const QString content =
            param.is_object() && param.value("content", OrderedJson()).is_string()
                ? jsonToQString(param.at("content"))
                : QString();
        // An empty search text matches at every position, so replace would scatter the value
        // through the whole command.
        if (content.isEmpty()) {
            continue;
        }
        filled.replace(content, values.value(i));
    }
    return filled;
}

bool sendToCurrentTab(const TermState& state, const QString& text) {
    const auto tab = state.currentTab(0);
    // A tab can exist without a terminal, so both are checked before the pointer is used.
    if (!tab || !tab->terminal) {
        return false;
    }
    pasteToRun(*tab->terminal, text);
    return true;
}
