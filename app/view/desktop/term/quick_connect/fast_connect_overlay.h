#pragma once
// The quick-connect list floating over the window, opened by a tab strip's add button: a
// frosted panel 500 wide and half the window's height, centred in height, its left edge
// where a 380-wide box would be centred; when the window's size changes the panel moves and
// grows to its new place over 300 ms. It holds the keyboard focus from its opening; a
// click inside takes it back, and once the focus goes elsewhere (a click beside the panel,
// another control taking the keyboard) the panel is removed. Choosing a host does not
// remove it; each press of the add button opens another one, which takes the focus from
// the one before. Removed while it holds the keyboard (a click beside it, on the side menu
// say), it gives the keyboard back to the widget that had it before it opened, so that the
// next keys go where the user typed before instead of into the next field of the window.

#include <QPointer>
#include <QWidget>

class BlurredPanel;
class QPropertyAnimation;

void showFastConnectWidget();

class FastConnectOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 500;
    static constexpr int kCentredWidth = 380;
    static constexpr double kHeightShare = 0.5;
    static constexpr int kResizeMilliseconds = 300;

    explicit FastConnectOverlay(QWidget* window);

    // The widget that has the keyboard back once this panel goes.
    QWidget* keyboardBeneath() const { return _returnKeyboard; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void _place();
    void _onFocusChanged(QWidget* now);

    QWidget* _window;
    QPointer<QWidget> _returnKeyboard;
    BlurredPanel* _glass;
    QPropertyAnimation* _resize;
};
