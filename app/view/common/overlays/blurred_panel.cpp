/*
 * Paints a panel from a stored snapshot of its window and also takes such snapshots. An owner
 * passes the result of snapshotBeneath() to setBackdrop(); painting then blurs the part behind the
 * panel, keeps it, and lays the dim and the tint over it.
 */
#include "view/common/overlays/blurred_panel.h"

#include "core/common/theme/custom_app_theme.h"
#include "view/common/overlays/backdrop_blur.h"

#include <QPainter>
#include <QPainterPath>

BlurredPanel::BlurredPanel(QWidget* parent, QColor tint, qreal cornerRadius)
    : QWidget(parent), _tint(std::move(tint)), _cornerRadius(cornerRadius) {}

void BlurredPanel::setBackdrop(QWidget* window, QPixmap snapshot) {
    _window = window;
    _snapshot = std::move(snapshot);
    // An empty area matches no panel that has a size, so the next paint blurs the new snapshot
    // even if the panel has not moved.
    _blurredArea = {};
    update();
}

void BlurredPanel::setTint(const QColor& tint) {
    _tint = tint;
    update();
}

void BlurredPanel::setBackdropDim(const QColor& dim) {
    _dim = dim;
    update();
}

void BlurredPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), _cornerRadius, _cornerRadius);
    painter.setClipPath(shape);
    if (_window != nullptr && !_snapshot.isNull()) {
        // Blurring is costly, so it is repeated only when the panel's place or size in the window
        // changes. A new tint or dim reuses the kept picture.
        const QRect area(mapTo(_window, QPoint()), size());
        if (area != _blurredArea) {
            _blurred = blurredBackdrop(_snapshot, area, kPanelBlurSigma,
                                       currentAppTheme().scaffoldBackground);
            _blurredArea = area;
        }
        painter.drawPixmap(0, 0, _blurred);
    }
    painter.fillPath(shape, _dim);
    painter.fillPath(shape, _tint);
}

QPixmap snapshotBeneath(QWidget* window, const QWidget* overlay) {
    QPixmap snapshot(window->size() * window->devicePixelRatioF());
    snapshot.setDevicePixelRatio(window->devicePixelRatioF());
    snapshot.fill(currentAppTheme().scaffoldBackground);
    QPainter painter(&snapshot);
    for (QObject* child : window->children()) {
        // Children are listed from the bottom of the stack up, so the overlay and whatever follows
        // it are left out.
        if (child == overlay) {
            break;
        }
        auto* view = qobject_cast<QWidget*>(child);
        if (view != nullptr && view->isVisible() && !view->isWindow()) {
            // Without the flag for the window background, views that paint none of their own let
            // the page colour filled in above show through.
            view->render(&painter, view->pos(), QRegion(), QWidget::DrawChildren);
        }
    }
    painter.end();
    return snapshot;
}
