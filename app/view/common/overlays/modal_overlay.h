#pragma once
// A modal dialog drawn inside the window that ends with a result (FullScreenOverlayWidget, by
// contrast, is a dimmed layer holding a card that only closes): a barrier over the whole
// window that takes every click, with the dialog centred on it. The overlay ends with a
// result: the index the dialog passes to finish(), or kDismissed when a click outside a
// dismissible dialog (or the end of the window) ends it. It deletes itself once it has ended.
// A dialog stands in the middle of the window, or along its bottom edge (a bottom sheet).
//
// The dialog takes the keyboard while it shows; once it ends, the keyboard goes back to
// the widget that had it before the dialog opened, so that the user types on where they
// were instead of into whatever field comes next in the window.

#include <QColor>
#include <QPointer>
#include <QWidget>

class ModalOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDismissed = -1;
    // The toolkit's usual modal barrier: black at 54 % opacity.
    static inline const QColor kBarrier = QColor(0, 0, 0, 138);

    enum class Placement { Center, Bottom };

    // Takes `dialog` and shows both over `host`.
    ModalOverlay(QWidget* host, QWidget* dialog, bool dismissible,
                 Placement placement = Placement::Center);
    ~ModalOverlay() override;

    QWidget* dialog() const { return _dialog; }
    void finish(int result);
    // Closing `widget` (QWidget::close) ends the overlay as dismissed; the dialog itself
    // is watched from the start.
    void closeWith(QWidget* widget);

    // The overlay a widget lies in, or null.
    static ModalOverlay* enclosing(QWidget* widget);

    // Gives `widget` the keyboard; while a dialog holds it, `widget` has it once that
    // dialog ends instead of the widget the dialog would give it back to.
    static void giveKeyboard(QWidget* widget);
    // The widget of `window` that has the keyboard once the dialog holding it ends (the one
    // it gives it back to), or that has it now while no dialog does; null for none.
    static QWidget* keyboardOwner(QWidget* window);

signals:
    void finished(int result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeDialog();

    QWidget* _host;
    QWidget* _dialog;
    bool _dismissible;
    Placement _placement;
    bool _finished = false;
    QPointer<QWidget> _returnKeyboard;
};
