#pragma once
// The circular progress indicator of a list that is loading: an arc in the primary colour
// that turns once a second while shown.

#include <QVariantAnimation>
#include <QWidget>

class ProgressRing : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 36;

    explicit ProgressRing(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation _turn;
};
