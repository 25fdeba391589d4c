#pragma once
// The on-screen terminal: one view per Terminal. It keeps the keyboard focus (Tab and
// Shift+Tab go to the terminal, not to the next widget), turns keys, typed text, input
// method compositions and pastes into terminal input, jumps to the bottom whenever the
// user types, and hands pointer gestures to TerminalGestures and wheel input in the
// alternate buffer to TerminalScrollHandler. Layout and painting are TerminalRenderer's,
// the widget inside the padding. Whatever the terminal produces leaves through its
// onSend callback.
//
// A key press goes, in order, to:
// 1. nothing at all while an input method composes: the keys are the input method's;
// 2. the key hook onKeyEvent (every press, repeat and release); a result other than none
//    and ignored ends the handling with that result;
// 3. the shortcuts (the defaults below unless the application gives its own), whose
//    intents are carried out by the view's own actions or by a TerminalActionScope
//    around the view;
// 4. Terminal::keyInput with the Control, Alt and Shift held (releases go no further);
//    when the terminal encodes the key, it is consumed;
// 5. typed text: the key's printable text (none while Control or Alt is held) goes
//    through the insert hook onInsertText, with the cursor cell as it is before the
//    text is echoed, and then to the terminal. A committed composition takes the same
//    path.
//
// Default shortcuts: Control+Shift+C copies the selection, Control+V pastes (bracketed
// when the host asked for it) and clears the selection, Control+A selects the screen
// (not the scrollback). Control+C without Shift reaches the terminal.
//
// Application shortcuts (QShortcut, QAction) do not fire while the view has the focus:
// every key is the view's first, so that the order above holds.

#include "vantle/terminal.h"
#include "vantle/ui/terminal_controller.h"
#include "vantle/ui/terminal_gesture_handler.h"
#include "vantle/ui/terminal_gestures.h"
#include "vantle/ui/terminal_intent.h"
#include "vantle/ui/terminal_renderer.h"
#include "vantle/ui/terminal_scroll_handler.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QVariantAnimation>

#include <functional>
#include <memory>
#include <optional>

namespace vantle {

class TerminalView : public QAbstractScrollArea, private TerminalActionScope {
    Q_OBJECT

public:
    // Sees every key event before anything else. None or ignored lets the key go on.
    using KeyEventHook =
        std::function<std::optional<KeyEventResult>(TerminalView& view, QKeyEvent& event)>;
    // Every piece of typed or composed text, before the terminal gets it; the rectangles
    // are the cursor cell in the cell area's and in screen coordinates.
    using InsertTextHook = std::function<void(const QString& text, const QRectF& cursorRect,
                                              const QRectF& globalCursorRect)>;
    // The text of a drag selection when the drag ends.
    using TextSelectedHook = std::function<void(const QString& text)>;
    // A secondary (right or middle button) tap that the host did not take, with the cell
    // under it.
    using SecondaryTapDownHook =
        std::function<void(const TerminalTapDetails& details, CellOffset cell)>;

    // The theme's background fills the whole view; the text style gives font and line
    // height. The pointer gestures keep time by the gesture clock, which outlives the view.
    TerminalView(Terminal& terminal, TerminalTheme theme, TerminalStyle textStyle,
                 QWidget* parent = nullptr, GestureClock& gestureClock = GestureClock::system());
    ~TerminalView() override;

    Terminal& terminal() const { return *_terminal; }
    void setTerminal(Terminal& terminal);
    // The active controller: the one given, else the view's own.
    TerminalController& controller() const { return *_controller; }
    // None: the view makes its own.
    void setController(TerminalController* controller);
    const TerminalTheme& theme() const { return _theme; }
    void setTheme(const TerminalTheme& theme);
    void setTextStyle(const TerminalStyle& textStyle);
    // Between the view's edge and the cell area, filled with the background.
    QMarginsF padding() const { return _padding; }
    void setPadding(QMarginsF padding);
    // Default true: the terminal is resized to the whole cells that fit.
    void setFitTerminalToView(bool fit);
    // Default 1: the opacity of the background fill.
    void setBackgroundAlpha(double alpha);
    // Default the I-beam: the pointer over the cell area.
    void setMouseCursor(const QCursor& cursor);
    void setCursorType(TerminalCursorType cursorType);
    // Default false: the cursor is drawn only while the host shows it or text is composed.
    void setForceCursorVisible(bool force);
    // None: the default shortcuts.
    void setShortcuts(std::optional<TerminalShortcuts> shortcuts);
    // Default true: in the alternate buffer the wheel sends wheel reports or arrow keys.
    void setAltScreenWheelAsKeys(bool asKeys);

    KeyEventHook onKeyEvent;
    InsertTextHook onInsertText;
    TextSelectedHook onTextSelected;
    SecondaryTapDownHook onSecondaryTapDown;

    static const TerminalShortcuts& defaultShortcuts();

    // The cursor cell in the cell area's coordinates, and in screen coordinates.
    QRectF cursorRect() const;
    QRectF globalCursorRect() const;
    TerminalRenderer& renderTerminal() const { return *_renderer; }
    // A drag selection moved to a point of the cell area: near the top or bottom edge the
    // view scrolls, at most seven rows every 100 ms.
    void autoScrollDown(QPointF localPosition);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class TerminalGestureHandler;

    std::optional<KeyEventResult> invokeAction(const TerminalIntent& intent) override;
    void dispatchKey(QKeyEvent& event);
    KeyEventResult _handleKeyEvent(QKeyEvent& event);
    std::optional<KeyEventResult> invokeShortcut(const QKeyEvent& event);
    void _onInsert(const QString& text);
    void _onComposing(std::optional<QString> text);
    void _onEditableRect(const QRectF& editable, const QRectF& caret);
    void _onTapDown();
    void _onSecondaryTapDown(const TerminalTapDetails& details);
    void _scrollToBottom();
    void copySelection();
    void pasteClipboard();
    void selectAll();
    void applyBackground();

    Terminal* _terminal;
    TerminalTheme _theme;
    QMarginsF _padding;
    double _backgroundAlpha = 1.0;
    bool _altScreenWheelAsKeys = true;
    std::optional<TerminalShortcuts> _shortcuts;
    std::unique_ptr<TerminalController> _ownController;
    TerminalController* _controller;
    TerminalRenderer* _renderer;
    TerminalGestureHandler _gestureHandler;
    TerminalGestures _gestures;
    std::unique_ptr<TerminalScrollHandler> _scrollHandler;
    QVariantAnimation _autoScroll;
    qint64 _lastAutoScrollTime = 0;
    const qint64 _autoScrollInterval = 100;
};

}  // namespace vantle
