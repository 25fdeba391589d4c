/*
 * Turns two histories of whole percentages into line series whose x is the sample's index, and
 * draws them on shared axes. The CPU line and a zero line of equal length bound one filled area,
 * so those two series are never added to the chart themselves, while the memory line is.
 * setHistories replaces all points and refits the x axis; the y axis stays fixed. Hovering goes
 * the other way: the pointer's x is rounded back to an index to find the sample for the tip.
 */
#include "view/desktop/monitor/cpu_usage_chart.h"

#include "core/common/theme/custom_app_theme.h"
#include "view/common/plain_label.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Works on its own copy of the colour, so one scheme colour can serve for several gradient stops.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

// A line 2 wide that runs from 30 % opacity at its start to the full colour.
QPen usageLinePen(const QColor& color) {
    QLinearGradient gradient(0, 0, 1, 0);
    // In ObjectMode the coordinates run from 0 to 1 over the bounding box of what is painted, so
    // the fade spans the whole line at any chart width.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, withAlpha(color, 0.3));
    gradient.setColorAt(1, color);
    QPen pen(QBrush(gradient), 2);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

QWidget* usageLegendEntry(const QColor& color, const QString& text, QWidget* parent) {
    auto* entry = new QWidget(parent);
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* square = new QLabel(entry);
    square->setFixedSize(10, 10);
    // name() gives "#rrggbb" without alpha, so the square shows the colour fully opaque.
    square->setStyleSheet(QStringLiteral("background: %1;").arg(color.name()));
    row->addWidget(square);
    auto* label = plainLabel(text, entry);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    row->addWidget(label);
    return entry;
}

// Thin dashed grid lines, which QValueAxis draws with its grid pen.
QPen usageGridPen() {
    QPen pen(QColor(0x9e, 0x9e, 0x9e, 0x60), 0.5);
    pen.setStyle(Qt::DashLine);
    return pen;
}

}  // namespace

// The initialisers depend on each other in order: the view takes over the chart, and the area
// needs both of its boundary lines. QAreaSeries does not own those lines, so they get the chart as
// parent and are freed with it.
CpuUsageChart::CpuUsageChart(QWidget* parent)
    : QWidget(parent),
      _chart(new QChart),
      _view(new QChartView(_chart, this)),
      _cpu(new QLineSeries(_chart)),
      _cpuBase(new QLineSeries(_chart)),
      _cpuArea(new QAreaSeries(_cpu, _cpuBase)),
      _memory(new QLineSeries(_chart)),
      _x(new QValueAxis(_chart)),
      _y(new QValueAxis(_chart)) {
    const ColorScheme scheme = currentAppTheme().scheme;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* legend = new QHBoxLayout;
    legend->setSpacing(20);
    legend->addStretch();
    legend->addWidget(usageLegendEntry(scheme.primary, QStringLiteral("CPU"), this));
    legend->addWidget(usageLegendEntry(scheme.secondary, QStringLiteral("内存"), this));
    legend->addStretch();
    column->addLayout(legend);
    column->addWidget(_view, 1);
    setFixedHeight(kHeight);

    _cpu->setObjectName(QStringLiteral("cpuSeries"));
    _memory->setObjectName(QStringLiteral("memorySeries"));
    _view->setObjectName(QStringLiteral("cpuUsageChartView"));
    _view->setRenderHint(QPainter::Antialiasing);
    _view->setFrameShape(QFrame::NoFrame);
    _view->setStyleSheet(QStringLiteral("background: transparent;"));
    _chart->setBackgroundVisible(false);
    _chart->setMargins(QMargins(0, 0, 0, 0));
    _chart->layout()->setContentsMargins(0, 0, 0, 0);
    _chart->legend()->hide();
    _chart->setAnimationOptions(QChart::SeriesAnimations);
    _chart->setAnimationDuration(kAnimationMilliseconds);

    // Runs top to bottom, from 80 % opacity at the highest point of the area through 30 % halfway
    // to 10 % at the base.
    QLinearGradient fill(0, 0, 0, 1);
    fill.setCoordinateMode(QGradient::ObjectMode);
    fill.setColorAt(0, withAlpha(scheme.primary, 0.8));
    fill.setColorAt(0.5, withAlpha(scheme.primary, 0.3));
    fill.setColorAt(1, withAlpha(scheme.primary, 0.1));
    _cpuArea->setBrush(fill);
    _cpuArea->setPen(usageLinePen(scheme.primary));
    _memory->setPen(usageLinePen(scheme.secondary));
    // The area goes in first so that the memory line is drawn over it. Both series must be in the
    // chart before an axis can be attached to them.
    _chart->addSeries(_cpuArea);
    _chart->addSeries(_memory);

    _x->setLabelsVisible(false);
    _x->setLineVisible(false);
    _x->setGridLinePen(usageGridPen());
    // A fixed range keeps heights comparable from one update to the next; the axis does not
    // rescale to the samples.
    _y->setRange(0, 100);
    _y->setLabelFormat(QStringLiteral("%d"));
    _y->setTruncateLabels(false);
    QFont labels = _y->labelsFont();
    labels.setPixelSize(10);
    _y->setLabelsFont(labels);
    _y->setLineVisible(false);
    _y->setGridLinePen(usageGridPen());
    _chart->addAxis(_x, Qt::AlignBottom);
    _chart->addAxis(_y, Qt::AlignRight);
    // Adding an axis to the chart does not bind it to a series. Without these calls the points
    // would not follow the ranges set on _x and _y.
    for (QAbstractSeries* series : std::initializer_list<QAbstractSeries*>{_cpuArea, _memory}) {
        series->attachAxis(_x);
        series->attachAxis(_y);
    }

    // The hover reports the pointer's place in the chart's values; the tip names the sample
    // nearest to it along the time axis, not the height of the pointer.
    const auto showValue = [this](const QString& name, const QLineSeries* series) {
        return [this, name, series](const QPointF& point, bool state) {
            if (state) {
                // An empty tip, as from a series without samples, makes showText hide the tooltip.
                // Passing this widget lets the tip pick up the style sheet set at the end of the
                // constructor.
                QToolTip::showText(QCursor::pos(), sampleTip(name, *series, point.x()), this);
            } else {
                QToolTip::hideText();
            }
        };
    };
    // The hover arrives from the area, but the tip reads _cpu, its upper line, which holds the
    // samples.
    connect(_cpuArea, &QAreaSeries::hovered, this, showValue(QStringLiteral("CPU"), _cpu));
    connect(_memory, &QLineSeries::hovered, this, showValue(QStringLiteral("内存"), _memory));
    setStyleSheet(QStringLiteral("QToolTip { background: white; color: black; }"));
}

QString CpuUsageChart::sampleTip(const QString& name, const QLineSeries& series, double x) {
    // The early return also protects the clamp below, whose upper bound would be -1 for an empty
    // list.
    const QList<QPointF> points = series.points();
    if (points.isEmpty()) {
        return QString();
    }
    // Sample i sits at x = i, so rounding gives the index. With five samples, 2.6 picks index 3,
    // and 7.2 rounds to 7 and is clamped to 4.
    const qsizetype index = std::clamp<qsizetype>(std::llround(x), 0, points.size() - 1);
    return name + QStringLiteral(": ") + QString::number(points.at(index).y(), 'f', 0) +
           QStringLiteral("%");
}

void CpuUsageChart::setHistories(const QList<int64_t>& cpu, const QList<int64_t>& memory) {
    // With three CPU and five memory samples there are five points, and the CPU values at indexes
    // 3 and 4 are 0. The base line gets the same x values, so the area is bounded along its full
    // length.
    const qsizetype points = std::max(cpu.size(), memory.size());
    QList<QPointF> cpuPoints;
    QList<QPointF> basePoints;
    QList<QPointF> memoryPoints;
    for (qsizetype i = 0; i < points; ++i) {
        cpuPoints.append(QPointF(double(i), double(i < cpu.size() ? cpu.at(i) : 0)));
        basePoints.append(QPointF(double(i), 0));
        memoryPoints.append(QPointF(double(i), double(i < memory.size() ? memory.at(i) : 0)));
    }
    _cpu->replace(cpuPoints);
    _cpuBase->replace(basePoints);
    _memory->replace(memoryPoints);
    // Five points give the range 0 to 4. The minimum of 1 keeps the range from collapsing to zero
    // width when there are one or no samples.
    _x->setRange(0, double(std::max<qsizetype>(points - 1, 1)));
}
