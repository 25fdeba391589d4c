#pragma once
// A colour picker 300 pixels wide: a saturation-value area over the hue of the hue slider,
// an alpha slider, the colour's values in RGB, HSV and HSL, and optionally a field for
// typing it as hexadecimal digits. It works in HSV, so the hue stays where the slider put
// it while the colour is grey. A change by the user emits colorChanged; setColor does not.

#include <QColor>
#include <QWidget>

class QLabel;
class QLineEdit;

class ColorPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;

    ColorPicker(const QColor& initial, bool withHexField, QWidget* parent = nullptr);

    QColor color() const;
    void setColor(const QColor& color);

    QWidget* valueArea() const;
    QWidget* hueSlider() const;
    QWidget* alphaSlider() const;
    // Null without the field.
    QLineEdit* hexField() const { return _hexField; }
    QString valuesText() const;

signals:
    void colorChanged(const QColor& color);

private:
    class ValueArea;
    class TrackSlider;

    // Takes the colour and, when it has one, its hue; the parts show it.
    void take(const QColor& color);
    // A change by the user in one part: the others follow and colorChanged tells it.
    void pickHsv(double hue, double saturation, double value);
    void pickAlpha(double alpha);
    void showColor();

    QColor _color;
    double _hueDegrees = 0;  // 0 up to 360; kept while the colour is grey
    bool _typing = false;    // the hexadecimal field is the part being changed
    ValueArea* _area;
    TrackSlider* _hue;
    TrackSlider* _alpha;
    QLabel* _values;
    QLineEdit* _hexField = nullptr;
};
