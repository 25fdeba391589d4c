#pragma once
// A panel of frosted glass: a snapshot of what lies behind it, blurred, under a tint, with
// rounded corners. The snapshot is of the window the panel floats in, taken by its owner
// when the panel opens (what changes behind it later does not show through).

#include <QColor>
#include <QPixmap>
#include <QWidget>

class BlurredPanel : public QWidget {
    Q_OBJECT
public:
    BlurredPanel(QWidget* parent, QColor tint, qreal cornerRadius);

    // `snapshot` shows `window`; the panel lies somewhere inside that window.
    void setBackdrop(QWidget* window, QPixmap snapshot);
    void setTint(const QColor& tint);
    // A colour laid over the backdrop before the tint: a dialog's panel shows the modal
    // barrier that lies between it and the window.
    void setBackdropDim(const QColor& dim);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* _window = nullptr;
    QPixmap _snapshot;
    QColor _tint;
    QColor _dim = Qt::transparent;
    qreal _cornerRadius;
    QRect _blurredArea;  // what _blurred shows, in the window's coordinates
    QPixmap _blurred;
};

// What lies beneath `overlay`, a floating child of `window`: the window's visible child
// views stacked below it, on the page background; a snapshot for setBackdrop.
QPixmap snapshotBeneath(QWidget* window, const QWidget* overlay);
