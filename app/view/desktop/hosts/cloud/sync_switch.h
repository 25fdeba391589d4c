#pragma once
// A two-position switch whose knob slides across in 200 ms: on, the knob is green with a
// sync icon; off, red with a close icon. A click flips it and emits clicked(checked) with
// the new position; setChecked from outside moves it without emitting clicked.

#include <QAbstractButton>
#include <QVariantAnimation>

class SyncSwitch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 46;
    static constexpr int kHeight = 26;
    static constexpr int kSlideMilliseconds = 200;

    explicit SyncSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(kWidth, kHeight); }
    // Where the knob is between off (0) and on (1).
    qreal knobPosition() const { return _position; }
    QColor knobColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }

private:
    void slide(bool on);

    qreal _position = 0;
    QVariantAnimation _slide;
};
