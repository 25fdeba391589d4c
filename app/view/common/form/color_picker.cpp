/*
 * Lets the user choose a colour with a saturation/value area, a hue track, an alpha track and, on
 * request, a hex field. Dragging reaches the picker through the onPick and onMove callbacks, which
 * lead to pickHsv or pickAlpha; these change _color, refresh the widgets through showColor and
 * emit colorChanged. Colours set from code go through take, which refreshes but emits nothing. The
 * hue is kept apart in _hueDegrees because greys have none, and the area and hue track would
 * otherwise lose their position.
 */
#include "view/common/form/color_picker.h"

#include "core/common/util/color_util.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int kAreaHeight = 180;
constexpr int kTrackHeight = 18;
constexpr int kMarkerRadius = 7;
constexpr int kCheckerCell = 6;

double fractionAlong(double position, int length) {
    return length <= 1 ? 0.0 : std::clamp(position / (length - 1), 0.0, 1.0);
}

// The colour of `hue` at full saturation and value.
QColor pureHue(double hueDegrees) {
    // fmod maps 360 to 0, so both ends of the hue track are the same red.
    return QColor::fromHsvF(static_cast<float>(std::fmod(hueDegrees, 360.0) / 360.0), 1, 1);
}

// What shows through a translucent colour: grey and white squares.
void paintChecker(QPainter& painter, const QRectF& rect) {
    painter.fillRect(rect, Qt::white);
    for (int y = 0; y * kCheckerCell < rect.height(); ++y) {
        // Odd rows start one cell further right, which makes the board: row 0 greys cells 0, 2, 4
        // and row 1 cells 1, 3, 5. The intersection below trims cells that stick out of the
        // rectangle.
        for (int x = (y % 2); x * kCheckerCell < rect.width(); x += 2) {
            painter.fillRect(QRectF(rect.left() + x * kCheckerCell, rect.top() + y * kCheckerCell,
                                    kCheckerCell, kCheckerCell)
                                 .intersected(rect),
                             QColor(0xCC, 0xCC, 0xCC));
        }
    }
}

// A white ring inside a darker translucent one, so the marker stands out on light and dark colours
// alike.
void paintMarker(QPainter& painter, const QPointF& centre) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(centre, kMarkerRadius, kMarkerRadius);
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter.drawEllipse(centre, kMarkerRadius + 1.5, kMarkerRadius + 1.5);
}

}  // namespace

// Saturation grows to the right, value upwards, over the picker's hue.
class ColorPicker::ValueArea : public QWidget {
public:
    explicit ValueArea(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("colorValueArea"));
        setFixedSize(kWidth, kAreaHeight);
        setCursor(Qt::CrossCursor);
    }

    // Stores and repaints without calling onPick, so the picker can refresh the area without
    // starting another pick. The name hides QWidget::show().
    void show(double hueDegrees, double saturation, double value) {
        _hueDegrees = hueDegrees;
        _saturation = saturation;
        _value = value;
        update();
    }

    std::function<void(double saturation, double value)> onPick;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        // Three layers build the area: the pure hue, white fading out to the right for saturation,
        // and black growing downwards for value. The top right corner is thus the pure hue, the
        // top left white and the bottom edge black.
        painter.fillRect(area, pureHue(_hueDegrees));
        QLinearGradient whiteToHue(area.topLeft(), area.topRight());
        whiteToHue.setColorAt(0, Qt::white);
        whiteToHue.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(area, whiteToHue);
        QLinearGradient toBlack(area.topLeft(), area.bottomLeft());
        toBlack.setColorAt(0, QColor(0, 0, 0, 0));
        toBlack.setColorAt(1, Qt::black);
        painter.fillRect(area, toBlack);
        // The inverse of pickAt, with the same width - 1 and height - 1, so the marker lands where
        // the press was; value is flipped because y grows downwards.
        paintMarker(painter, QPointF(_saturation * (width() - 1), (1 - _value) * (height() - 1)));
    }
    void mousePressEvent(QMouseEvent* event) override { pickAt(event->position()); }
    void mouseMoveEvent(QMouseEvent* event) override {
        // Qt keeps sending moves to the pressed widget when the pointer leaves it, so a drag can
        // go past the edge; fractionAlong clamps it.
        if (event->buttons() & Qt::LeftButton) {
            pickAt(event->position());
        }
    }

private:
    void pickAt(const QPointF& point) {
        if (onPick) {
            onPick(fractionAlong(point.x(), width()), 1 - fractionAlong(point.y(), height()));
        }
    }

    double _hueDegrees = 0;
    double _saturation = 0;
    double _value = 0;
};

// A horizontal track painted with a gradient, over a checker board for the alpha track,
// with a thumb at a fraction from 0 at the left end to 1 at the right.
class ColorPicker::TrackSlider : public QWidget {
public:
    TrackSlider(const QString& name, bool checkered, QWidget* parent)
        : QWidget(parent), _checkered(checkered) {
        setObjectName(name);
        setFixedSize(kWidth, kTrackHeight);
        setCursor(Qt::PointingHandCursor);
    }

    // Like the area's show, this only displays: onMove is not called.
    void show(QGradientStops stops, double fraction) {
        _stops = std::move(stops);
        _fraction = fraction;
        update();
    }

    std::function<void(double fraction)> onMove;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset leaves a track 12 high inside the 18 of the widget, giving the marker, whose
        // outer ring has a radius of 8.5, room above and below.
        const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
        QPainterPath rounded;
        rounded.addRoundedRect(track, track.height() / 2, track.height() / 2);
        // The rounded clip must end before the marker is painted, or the track's edge would cut it
        // off.
        painter.save();
        painter.setClipPath(rounded);
        if (_checkered) {
            paintChecker(painter, track);
        }
        QLinearGradient gradient(track.topLeft(), track.topRight());
        gradient.setStops(_stops);
        painter.fillRect(track, gradient);
        painter.restore();
        paintMarker(painter, QPointF(_fraction * (width() - 1), height() / 2.0));
    }
    void mousePressEvent(QMouseEvent* event) override { moveTo(event->position().x()); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() & Qt::LeftButton) {
            moveTo(event->position().x());
        }
    }

private:
    void moveTo(double x) {
        if (onMove) {
            onMove(fractionAlong(x, width()));
        }
    }

    bool _checkered;
    QGradientStops _stops;
    double _fraction = 0;
};

ColorPicker::ColorPicker(const QColor& initial, bool withHexField, QWidget* parent)
    : QWidget(parent),
      _area(new ValueArea(this)),
      _hue(new TrackSlider(QStringLiteral("colorHueSlider"), false, this)),
      _alpha(new TrackSlider(QStringLiteral("colorAlphaSlider"), true, this)),
      _values(new QLabel(this)) {
    setObjectName(QStringLiteral("colorPicker"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(_area);
    column->addWidget(_hue);
    column->addWidget(_alpha);
    _values->setObjectName(QStringLiteral("colorValues"));
    _values->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(_values);
    if (withHexField) {
        _hexField = new QLineEdit(this);
        _hexField->setObjectName(QStringLiteral("colorHexField"));
        _hexField->setPlaceholderText(QStringLiteral("AARRGGBB"));
        // textEdited fires for the user's edits but not for setText, so showColor can fill the
        // field without coming back here.
        connect(_hexField, &QLineEdit::textEdited, this, [this](const QString& text) {
            // Half-typed text changes nothing; the field keeps what is typed.
            if (const std::optional<QColor> typed = parseColorText(text.trimmed())) {
                // While this is set showColor leaves the field alone; otherwise it would rewrite
                // the text under the user's cursor.
                _typing = true;
                take(*typed);
                _typing = false;
                // take emits nothing, so the change is announced here.
                emit colorChanged(_color);
            }
        });
        column->addWidget(_hexField);
    }

    _area->onPick = [this](double saturation, double value) {
        // The hue comes from _hueDegrees, not from _color, which has none when it is grey.
        pickHsv(_hueDegrees, saturation, value);
    };
    _hue->onMove = [this](double fraction) {
        // Saturation and value are read from the current colour. For a grey the colour therefore
        // stays the same, but the kept hue moves and the area shows it.
        const QColor hsv = _color.toHsv();
        pickHsv(fraction * 360.0, hsv.hsvSaturationF(), hsv.valueF());
    };
    _alpha->onMove = [this](double fraction) { pickAlpha(fraction); };
    // Comes last, since showColor writes to the widgets built above.
    take(initial);
}

QColor ColorPicker::color() const {
    return _color;
}

// Emits no colorChanged, so a caller may set the colour from a handler of that signal without a
// loop.
void ColorPicker::setColor(const QColor& color) {
    take(color);
}

QWidget* ColorPicker::valueArea() const {
    return _area;
}
QWidget* ColorPicker::hueSlider() const {
    return _hue;
}
QWidget* ColorPicker::alphaSlider() const {
    return _alpha;
}

QString ColorPicker::valuesText() const {
    return _values->text();
}

void ColorPicker::take(const QColor& color) {
    _color = color.toRgb();
    const float hue = _color.hsvHueF();
    // Qt reports a hue of -1 for greys, black and white. The former hue is kept then: after blue,
    // a grey leaves the track at 240.
    if (hue >= 0) {
        _hueDegrees = hue * 360.0;
    }
    showColor();
}

void ColorPicker::pickHsv(double hue, double saturation, double value) {
    // fromHsvF yields an opaque colour, so the alpha is put aside and restored.
    const int alpha = _color.alpha();
    // 360 is kept as it is, so the thumb can rest at the right end; only the colour calculation
    // wraps it to 0.
    _hueDegrees = std::clamp(hue, 0.0, 360.0);
    _color = QColor::fromHsvF(static_cast<float>(std::fmod(_hueDegrees, 360.0) / 360.0),
                              static_cast<float>(saturation), static_cast<float>(value))
                 .toRgb();
    _color.setAlpha(alpha);
    showColor();
    emit colorChanged(_color);
}

void ColorPicker::pickAlpha(double alpha) {
    // A fraction of 0.5 gives 127.5, which rounds to 128.
    _color.setAlpha(static_cast<int>(std::lround(alpha * 255)));
    showColor();
    emit colorChanged(_color);
}

void ColorPicker::showColor() {
    const QColor hsv = _color.toHsv();
    const QColor hsl = _color.toHsl();
    _area->show(_hueDegrees, hsv.hsvSaturationF(), hsv.valueF());
    QGradientStops rainbow;
    // Seven stops, 60 degrees apart, run from red through yellow, green, cyan, blue and magenta
    // back to red; between neighbours just one RGB channel changes, so a linear gradient follows
    // the hues.
    for (int step = 0; step <= 6; ++step) {
        rainbow.append({step / 6.0, pureHue(step * 60.0)});
    }
    _hue->show(rainbow, _hueDegrees / 360.0);
    // Both ends share the colour and differ in alpha alone, so the track shows the current colour
    // fading over the checker board.
    QColor clear = _color;
    clear.setAlpha(0);
    QColor opaque = _color;
    opaque.setAlpha(255);
    _alpha->show({{0, clear}, {1, opaque}}, _color.alphaF());

    const auto percent = [](float fraction) { return std::lround(fraction * 100); };
    // The remainder matters after rounding: 359.7 becomes 360 and is shown as 0.
    const long hue = std::lround(_hueDegrees) % 360;
    // "%5" stands in both the HSV and HSL lines, and one arg call fills both, as the two models
    // share the hue. The calls must stay in the order of the marker numbers.
    _values->setText(QStringLiteral("RGB  %1, %2, %3    A %4%\n"
                                    "HSV  %5°, %6%, %7%\n"
                                    "HSL  %5°, %8%, %9%")
                         .arg(_color.red())
                         .arg(_color.green())
                         .arg(_color.blue())
                         .arg(percent(_color.alphaF()))
                         .arg(hue)
                         .arg(percent(hsv.hsvSaturationF()))
                         .arg(percent(hsv.valueF()))
                         .arg(percent(hsl.hslSaturationF()))
                         .arg(percent(hsl.lightnessF())));
    if (_hexField != nullptr && !_typing) {
        _hexField->setText(argbText(_color));
    }
}
