#pragma once
// The shortcut help: a frosted panel 800 wide floating over the middle of the window,
// above every page, with a close button and the grid of key bindings. It is made once, on
// the first opening, and then kept: closing shrinks it to nothing (TermState's
// overlayHeight 0) and an opening takes 0.6 of the window's height at that moment. While
// it is open it holds the keyboard focus; a click anywhere in it takes the focus back, and
// losing it (to a terminal, say) redraws it and leaves it open. Each change of its focus
// prints "true" or "false". Every change of the key bindings redraws it, with or without
// a terminal tab open.

#include <QWidget>

#include <memory>

class BlurredPanel;
class ShortcutWidget;
class TermLogic;
class TermState;

// Opens the shortcut help, or redraws it when it is open.
void showShortcutOverlayWidget();

class ShortcutOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 800;

    ShortcutOverlay(QWidget* window, std::shared_ptr<TermLogic> logic);

    // Redraws the content from the bindings as they are now.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _place();
    void _onFocusChanged(QWidget* now);

    QWidget* _window;
    const std::shared_ptr<TermState> _state;
    BlurredPanel* _glass;
    ShortcutWidget* _grid;
    bool _holdsFocus = false;
};
