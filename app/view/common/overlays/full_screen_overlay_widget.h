#pragma once
// A card laid over the whole window that only closes, with no result (ModalOverlay, by
// contrast, is a dialog that ends with a result and hands the keyboard back): a layer black
// at 60 % with a card of fixed size in its middle that holds the content. The whole view fades
// in over 200 ms when it is first shown; it goes without a fade. A press anywhere on the layer
// outside the card calls the close callback; a press inside the card that no control of the
// content takes goes no further.

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

#include <functional>

class FullScreenOverlayWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMilliseconds = 200;
    static inline const QColor kLayer = QColor(0, 0, 0, 153);

    // Takes `content`; the card is `width` by `height` logical pixels with rounded corners.
    FullScreenOverlayWidget(QWidget* host, QWidget* content, std::function<void()> onClose,
                            int width, int height, int cornerRadius);

    QWidget* card() const { return _card; }
    QWidget* content() const { return _content; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _place();

    QWidget* _host;
    QWidget* _card;
    QWidget* _content;
    std::function<void()> _onClose;
    // Owned by this widget once set as its effect.
    QGraphicsOpacityEffect* _fade;
    QPropertyAnimation _controller;
};
