#pragma once
// ColorDot: a colour shown as a filled circle of a fixed diameter, its alpha included.

#include <QColor>
#include <QPainter>
#include <QString>
#include <QWidget>

class ColorDot : public QWidget {
public:
    ColorDot(const QColor& color, int diameter, const QString& objectName, QWidget* parent)
        : QWidget(parent), _color(color) {
        setObjectName(objectName);
        setFixedSize(diameter, diameter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor _color;
};
