#pragma once
// The frosted-glass look of the blurred panels: what lies behind a panel, blurred and
// tinted. Qt's widgets cannot filter what is behind them, so a panel blurs a snapshot.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>

inline constexpr qreal kPanelBlurSigma = 5.0;

// `source` blurred like a Gaussian of standard deviation `sigma` (in the image's pixels).
QImage blurImage(const QImage& source, qreal sigma);

// The part `area` (in the snapshot's logical pixels) of `snapshot`, blurred; parts outside
// the snapshot show `fill`.
QPixmap blurredBackdrop(const QPixmap& snapshot, const QRect& area, qreal sigma,
                        const QColor& fill);
