#include "vantle/ui/terminal_view.h"

#include <QEvent>
#include <QPalette>
#include <QScrollBar>

#include <utility>

namespace vantle {

TerminalView::TerminalView(Terminal& terminal, TerminalTheme theme, TerminalStyle textStyle,
                           QWidget* parent)
    : QAbstractScrollArea(parent),
      _terminal(&terminal),
      _theme(std::move(theme)),
      _ownController(std::make_unique<TerminalController>()),
      _controller(_ownController.get()) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    _renderer = new TerminalRenderer(
        *_terminal, *_controller, *verticalScrollBar(), QMarginsF(), TextScaler{},
        std::move(textStyle), _theme, this,
        [this](const QRectF& editable, const QRectF& caret) { _onEditableRect(editable, caret); });
    setViewport(_renderer);
    _renderer->setAutoFillBackground(false);
    _renderer->setCursor(Qt::IBeamCursor);

    applyBackground();
}

TerminalView::~TerminalView() = default;

void TerminalView::setTerminal(Terminal& terminal) {
    if (&terminal == _terminal) {
        return;
    }
    _terminal = &terminal;
    _renderer->setTerminal(terminal);
}

void TerminalView::setController(TerminalController* controller) {
    if (controller == _controller || (!controller && _ownController)) {
        return;
    }
    if (controller) {
        _controller = controller;
        _renderer->setController(*_controller);
        _ownController.reset();
    } else {
        _ownController = std::make_unique<TerminalController>();
        _controller = _ownController.get();
        _renderer->setController(*_controller);
    }
}

void TerminalView::setTheme(const TerminalTheme& theme) {
    _theme = theme;
    _renderer->setTheme(theme);
    applyBackground();
}

void TerminalView::setTextStyle(const TerminalStyle& textStyle) {
    _renderer->setTextStyle(textStyle);
}

void TerminalView::setPadding(QMarginsF padding) {
    if (padding == _padding) {
        return;
    }
    _padding = padding;
    setViewportMargins(qRound(padding.left()), qRound(padding.top()), qRound(padding.right()),
                       qRound(padding.bottom()));
}

void TerminalView::setFitTerminalToView(bool fit) {
    _renderer->setFitTerminalToView(fit);
}

void TerminalView::setBackgroundAlpha(double alpha) {
    _backgroundAlpha = alpha;
    applyBackground();
}

void TerminalView::setMouseCursor(const QCursor& cursor) {
    _renderer->setCursor(cursor);
}

void TerminalView::setCursorType(TerminalCursorType cursorType) {
    _renderer->setCursorType(cursorType);
}

void TerminalView::setForceCursorVisible(bool force) {
    _renderer->setForceCursorVisible(force);
}

void TerminalView::setShortcuts(std::optional<TerminalShortcuts> shortcuts) {
    _shortcuts = std::move(shortcuts);
}

void TerminalView::applyBackground() {
    QColor fill = _theme.background;
    fill.setAlphaF(fill.alphaF() * _backgroundAlpha);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, fill);
    setPalette(palette);
    setAutoFillBackground(true);
}

QRectF TerminalView::cursorRect() const {
    return {_renderer->cursorOffset(), _renderer->cellSize()};
}

QRectF TerminalView::globalCursorRect() const {
    return {_renderer->mapToGlobal(_renderer->cursorOffset()), _renderer->cellSize()};
}

bool TerminalView::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::Paint:
        case QEvent::Resize:
            // The render object lays itself out and paints itself.
            return false;
        default:
            return QAbstractScrollArea::viewportEvent(event);
    }
}

void TerminalView::_scrollToBottom() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

}  // namespace vantle
