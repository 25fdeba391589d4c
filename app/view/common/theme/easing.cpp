/*
 * Builds each easing curve from one cubic Bézier segment, which starts at (0, 0) and must end at
 * (1, 1) to be a complete curve.
 */
#include "view/common/theme/easing.h"

#include <QPointF>

namespace {

QEasingCurve cubicCurve(QPointF first, QPointF second) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1.0, 1.0));
    return curve;
}

}  // namespace

QEasingCurve easeInOutCurve() {
    return cubicCurve(QPointF(0.42, 0.0), QPointF(0.58, 1.0));
}

QEasingCurve easeOutCurve() {
    return cubicCurve(QPointF(0.0, 0.0), QPointF(0.58, 1.0));
}
