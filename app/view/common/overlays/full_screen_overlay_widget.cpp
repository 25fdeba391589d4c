/*
 * Covers its host with a dimming layer, centres a fixed-size card on it and fades both in
 * together. The layer follows the host's size through an event filter. Closing is left to the
 * owner: a press beside the card calls the close callback, and nothing here hides or deletes the
 * widget.
 */
#include "view/common/overlays/full_screen_overlay_widget.h"

#include "view/common/overlays/overlay_service.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

FullScreenOverlayWidget::FullScreenOverlayWidget(QWidget* host, QWidget* content,
                                                 std::function<void()> onClose, int width,
                                                 int height, int cornerRadius)
    : QWidget(host),
      _host(host),
      _card(new QWidget(this)),
      _content(content),
      _onClose(std::move(onClose)),
      _fade(new QGraphicsOpacityEffect(this)),
      _controller(_fade, "opacity", this) {
    setObjectName(QStringLiteral("fullScreenOverlay"));
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    _card->setObjectName(QStringLiteral("fullScreenOverlayCard"));
    // What the content leaves unanswered stays on the card instead of reaching the layer.
    _card->setAttribute(Qt::WA_NoMousePropagation);
    _card->setFixedSize(width, height);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, width, height), cornerRadius, cornerRadius);
    _card->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    auto* layout = new QVBoxLayout(_card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_content);

    // Zero before show(), so that the first frame doesn't flash at full opacity ahead of the
    // animation.
    _fade->setOpacity(0);
    setGraphicsEffect(_fade);
    _controller.setDuration(kFadeMilliseconds);
    _controller.setStartValue(0.0);
    _controller.setEndValue(1.0);
    _controller.setEasingCurve(QEasingCurve::Linear);

    _host->installEventFilter(this);
    setGeometry(_host->rect());
    _place();
    show();
    raise();
    setFocus();
    _controller.start();
}

bool FullScreenOverlayWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _host && event->type() == QEvent::Resize) {
        setGeometry(_host->rect());
        _place();
    }
    return false;
}

void FullScreenOverlayWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Both sides are in layer coordinates. A press in a corner cut off by the card's mask lands on
    // the layer but still counts as inside, since geometry() is the full rectangle.
    if (!_card->geometry().contains(event->position().toPoint()) && _onClose) {
        _onClose();
    }
}

void FullScreenOverlayWidget::wheelEvent(QWheelEvent* event) {
    event->accept();
}

void FullScreenOverlayWidget::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), kLayer);
}

// In a window of 1200 by 800 a card of 300 by 450 gets its top left corner at 450, 175. In a
// window smaller than the card, the card keeps its size and runs over the edges.
void FullScreenOverlayWidget::_place() {
    QRect frame(QPoint(), _card->size());
    frame.moveCenter(rect().center());
    _card->setGeometry(frame);
}
