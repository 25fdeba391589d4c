#pragma once
// The bar between the two panes: 10 wide, a shade darker than the page, with the left-right
// resize cursor. Each move of a drag on it reports how far the pointer went sideways.

#include <QWidget>

#include <optional>

class PaneDivider : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 10;

    explicit PaneDivider(QWidget* parent = nullptr);

signals:
    void dragged(double dx);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<double> _lastX;
};
