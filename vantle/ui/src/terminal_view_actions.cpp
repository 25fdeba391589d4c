// The shortcuts and the view's own actions: copy, paste and select all.
#include "vantle/ui/terminal_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

namespace vantle {
namespace {

// Other modifier bits are masked out before the lookup. Qt sets KeypadModifier for keypad keys,
// for example, and an exact comparison would then miss the binding.
constexpr Qt::KeyboardModifiers kShortcutModifiers =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

}  // namespace

// Built on the first call and shared by the views that set no shortcuts of their own. Plain Ctrl+C
// has no entry, so invokeShortcut() finds nothing for it.
const TerminalShortcuts& TerminalView::defaultShortcuts() {
    static const TerminalShortcuts shortcuts = {
        {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_C),
         TerminalIntent::copySelection()},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_V), TerminalIntent::paste()},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_A), TerminalIntent::selectAll()},
    };
    return shortcuts;
}

// An empty result means that the key has no binding or that nobody took its intent, so the caller
// can treat it as ordinary input. A shortcut map that is set but empty turns the defaults off,
// while an unset one selects them.
std::optional<KeyEventResult> TerminalView::invokeShortcut(const QKeyEvent& event) {
    const TerminalShortcuts& shortcuts = _shortcuts ? *_shortcuts : defaultShortcuts();
    const QKeyCombination pressed(event.modifiers() & kShortcutModifiers,
                                  static_cast<Qt::Key>(event.key()));
    const auto binding = shortcuts.constFind(pressed);
    if (binding == shortcuts.constEnd()) {
        return std::nullopt;
    }
    // The nearest action for the intent: the view's own, then those around it.
    if (const auto result = invokeAction(*binding)) {
        return result;
    }
    // Goes outwards from the parent, so the innermost scope that returns a result wins. A scope
    // without an action for the intent passes it on by returning nothing.
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto* scope = dynamic_cast<TerminalActionScope*>(widget)) {
            if (const auto result = scope->invokeAction(*binding)) {
                return result;
            }
        }
    }
    return std::nullopt;
}

std::optional<KeyEventResult> TerminalView::invokeAction(const TerminalIntent& intent) {
    if (intent == TerminalIntent::copySelection()) {
        copySelection();
    } else if (intent == TerminalIntent::paste()) {
        pasteClipboard();
    } else if (intent == TerminalIntent::selectAll()) {
        selectAll();
    } else {
        return std::nullopt;
    }
    // Handled means that the intent is known here, not that it had an effect: copying without a
    // selection still uses up the key.
    return KeyEventResult::handled;
}

void TerminalView::copySelection() {
    // Without a selection the clipboard keeps its content.
    if (const auto selection = _controller->selection()) {
        QGuiApplication::clipboard()->setText(
            QString::fromStdU32String(_terminal->buffer().getText(*selection)));
    }
}

void TerminalView::pasteClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // With no text on the clipboard, nothing is sent and the selection stays.
    if (!data || !data->hasText()) {
        return;
    }
    _terminal->paste(data->text().toStdU32String());
    _controller->clearSelection();
}

void TerminalView::selectAll() {
    Buffer& buffer = _terminal->buffer();
    _controller->setSelection(buffer.createAnchor(0, buffer.height() - _terminal->viewHeight()),
                              buffer.createAnchor(_terminal->viewWidth(), buffer.height() - 1),
                              SelectionMode::line);
}

}  // namespace vantle
