/*
 * Draws a vertical bar and turns a left-button drag on it into sideways steps. The press stores
 * the pointer's x, each move emits the difference and stores the new x, and the release clears it.
 * Positions are global, so the steps stay right when the bar itself moves under the pointer.
 */
#include "view/desktop/term/pane_divider.h"

#include "core/common/theme/custom_app_theme.h"
#include "core/common/util/color_util.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// A shade darker than the page; under the dark theme a shade lighter, as a darker bar
// would not show there.
constexpr double kLightShade = 0.9;
constexpr double kDarkShade = 1.8;

}  // namespace

PaneDivider::PaneDivider(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("paneDivider"));
    setFixedWidth(kWidth);
    setCursor(Qt::SizeHorCursor);
}

void PaneDivider::paintEvent(QPaintEvent*) {
    const AppTheme theme = currentAppTheme();
    const double shade = theme.brightness == Brightness::Dark ? kDarkShade : kLightShade;
    QPainter(this).fillRect(rect(), adjustColorBrightness(theme.scaffoldBackground, shade));
}

void PaneDivider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        _lastX = event->globalPosition().x();
    }
}

void PaneDivider::mouseMoveEvent(QMouseEvent* event) {
    if (!_lastX) {
        return;
    }
    const double x = event->globalPosition().x();
    // Each step counts from the previous move: 400 to 407 gives 7, then 405 gives -2.
    const double dx = x - *_lastX;
    _lastX = x;
    if (dx != 0) {
        emit dragged(dx);
    }
}

void PaneDivider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        _lastX.reset();
    }
}
