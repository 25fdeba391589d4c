#pragma once
// The easing curves of the frame's animations.

#include <QEasingCurve>

// The toolkit's ease-in-out curve (cubic 0.42, 0, 0.58, 1) for the frame's animations.
QEasingCurve easeInOutCurve();
// The toolkit's ease-out curve (cubic 0, 0, 0.58, 1): fast at first, settling at the end.
QEasingCurve easeOutCurve();
