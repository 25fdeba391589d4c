// Keys, typed text and input method compositions.
#include "vantle/ui/terminal_key_mapping.h"
#include "vantle/ui/terminal_view.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace vantle {
namespace {

// The text a key types: none while Control or Alt is held (the terminal encodes those
// keys, or nothing should be typed), and none made of control characters, which Qt
// gives for Enter, Tab, Backspace and Control with a letter.
QString typedText(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        return {};
    }
    const QString text = event.text();
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control) {
            return {};
        }
    }
    return text;
}

}  // namespace

bool TerminalView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // Every key is the view's first: its hook and its shortcuts come before any
        // shortcut of the application.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

bool TerminalView::focusNextPrevChild(bool) {
    // Tab and Shift+Tab belong to the terminal.
    return false;
}

void TerminalView::keyPressEvent(QKeyEvent* event) {
    dispatchKey(*event);
}

void TerminalView::keyReleaseEvent(QKeyEvent* event) {
    dispatchKey(*event);
}

void TerminalView::dispatchKey(QKeyEvent& event) {
    if (_renderer->composingText() && !_renderer->composingText()->isEmpty()) {
        // The keys of a composition are the input method's.
        event.accept();
        return;
    }
    const KeyEventResult result = _handleKeyEvent(event);
    if (result == KeyEventResult::handled) {
        event.accept();
        return;
    }
    const QString text = event.type() == QEvent::KeyPress ? typedText(event) : QString();
    if (!text.isEmpty()) {
        _onInsert(text);
        event.accept();
        return;
    }
    event.setAccepted(result == KeyEventResult::skipRemainingHandlers);
}

KeyEventResult TerminalView::_handleKeyEvent(QKeyEvent& event) {
    if (onKeyEvent) {
        const auto result = onKeyEvent(*this, event);
        if (result && *result != KeyEventResult::ignored) {
            return *result;
        }
    }
    if (event.type() != QEvent::KeyPress) {
        return KeyEventResult::ignored;
    }
    if (const auto result = invokeShortcut(event); result && *result != KeyEventResult::ignored) {
        return *result;
    }
    const auto press = keyToTerminalKey(event.key(), event.modifiers());
    if (!press) {
        return KeyEventResult::ignored;
    }
    if (!_terminal->keyInput(press->key, press->modifiers)) {
        return KeyEventResult::ignored;
    }
    _scrollToBottom();
    return KeyEventResult::handled;
}

void TerminalView::_onInsert(const QString& text) {
    if (onInsertText) {
        const QRectF local = cursorRect();
        const QRectF global = globalCursorRect();
        onInsertText(text, local, global);
    }
    if (const auto key = charToTerminalKey(text.trimmed())) {
        if (_terminal->keyInput(*key)) {
            _scrollToBottom();
            return;
        }
    }
    _terminal->textInput(text.toStdU32String());
    _scrollToBottom();
}

void TerminalView::_onComposing(std::optional<QString> text) {
    _renderer->setComposingText(std::move(text));
}

void TerminalView::inputMethodEvent(QInputMethodEvent* event) {
    const bool wasComposing = _renderer->composingText().has_value();
    const QString commit = event->commitString();
    const QString preedit = event->preeditString();
    if (!commit.isEmpty()) {
        _onComposing(std::nullopt);
        _onInsert(commit);
    }
    if (!preedit.isEmpty()) {
        _onComposing(preedit);
    } else {
        _onComposing(std::nullopt);
        if (commit.isEmpty() && wasComposing) {
            // The input method dropped its composition: the empty text goes the way a
            // commit goes.
            _onInsert(QString());
        }
    }
    event->accept();
}

QVariant TerminalView::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImCursorRectangle:
            return cursorRect().translated(_renderer->geometry().topLeft());
        case Qt::ImHints:
            return static_cast<int>(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        case Qt::ImEnterKeyType:
            return Qt::EnterKeyReturn;
        case Qt::ImSurroundingText:
        case Qt::ImCurrentSelection:
            return QString();
        case Qt::ImCursorPosition:
        case Qt::ImAnchorPosition:
            return 0;
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void TerminalView::_onEditableRect(const QRectF&, const QRectF&) {
    // The input method reads the cursor cell from inputMethodQuery; only the view that has
    // the focus talks to it.
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    }
}

}  // namespace vantle
