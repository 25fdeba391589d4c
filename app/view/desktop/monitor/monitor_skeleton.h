#pragma once
// The monitor panel's stand-in while the first CPU figures are on their way: grey blocks in
// the places of the card's title, chart and rows and of the process cards, with a light
// band sweeping across them.

#include <QVariantAnimation>
#include <QWidget>

class MonitorSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit MonitorSkeleton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation _shimmer;
};
