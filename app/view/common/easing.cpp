/*
 * Builds the standard symmetric ease-in-out curve as one cubic Bézier segment.
 */
#include "view/common/easing.h"

QEasingCurve easeInOutCurve() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}
