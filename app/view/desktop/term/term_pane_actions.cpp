/*
 * Works on a tab's terminal, its selection and the clipboard, and reads the font size setting. The
 * functions keep no state, so the shortcut table and the context menu can share them.
 */
#include "view/desktop/term/term_pane_actions.h"

#include "core/model/records/config_item.h"
#include "core/term/term_model.h"
#include "core/term/terminal_text.h"
#include "view/desktop/ai/ai_state.h"

#include "vantle/terminal.h"
#include "vantle/ui/terminal_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <stdexcept>

namespace {

// Nullopt means no selection. A selection that covers no text gives an empty string, which callers
// do not replace with their fallback.
std::optional<QString> selectionText(const TermModel& tab) {
    const auto selection = tab.terminalController->selection();
    if (!selection) {
        return std::nullopt;
    }
    return fromTerminalText(tab.terminal->buffer().getText(*selection));
}

}  // namespace

QString assistantQuestion(const TermModel& tab) {
    return selectionText(tab).value_or(QStringLiteral("你好"));
}

void askAssistant(AiState& ai, const QString& question) {
    ai.question.set(question);
    // Once this returns, the state holds an empty question, so a later reader finds no text.
    ai.question.set(QString());
}

void copyTermText(const TermModel& tab) {
    const QString text =
        selectionText(tab).value_or(fromTerminalText(tab.terminal->buffer().getText()));
    QGuiApplication::clipboard()->setText(text);
}

void pasteIntoTerm(TermModel& tab) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText()) {
        return;
    }
    QString text = data->text();
    // "a\r\nb" becomes "a\nb"; a lone "\r" stays.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    tab.terminal->paste(toTerminalText(text));
}

void selectTermScreen(TermModel& tab) {
    vantle::Terminal& terminal = *tab.terminal;
    vantle::Buffer& buffer = terminal.buffer();
    tab.terminalController->setSelection(
        buffer.createAnchor(0, buffer.height() - terminal.viewHeight()),
        buffer.createAnchor(terminal.viewWidth(), buffer.height() - 1));
}

double termFontSize(const ConfigItem& item) {
    if (const std::optional<double> number = item.numberValue()) {
        return *number;
    }
    bool parsed = false;
    // A setting without text is read as an empty string, which does not parse and so throws.
    // "14.5" parses; "14,5" does not.
    const double size = item.textValue().value_or(QString()).toDouble(&parsed);
    if (!parsed) {
        throw std::runtime_error("The setting term_font_size holds no number");
    }
    return size;
}
