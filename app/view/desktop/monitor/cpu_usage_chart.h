#pragma once
// The monitor's usage chart: the CPU total (a line over a filled area in the primary
// colour) and the memory usage (a line in the secondary colour) of the last samples, in
// percent from 0 to 100 with the values on the right. Both series have as many points as
// the longer history; the shorter one is padded with zeros at its end. A legend stands
// above the plot; hovering the chart shows the value of the sample under the pointer.
//
// Object names: cpuSeries, memorySeries (the two line series), cpuUsageChartView.

#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>

class QAreaSeries;
class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

class CpuUsageChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 150;
    static constexpr int kAnimationMilliseconds = 150;

    explicit CpuUsageChart(QWidget* parent = nullptr);

    // Histories oldest first.
    void setHistories(const QList<int64_t>& cpu, const QList<int64_t>& memory);

    // The tip for a hover at `x` along the time axis: the series' name and the value of
    // its sample nearest to `x`, "CPU: 42%"; empty for a series without samples.
    static QString sampleTip(const QString& name, const QLineSeries& series, double x);

    QLineSeries* cpuSeries() const { return _cpu; }
    QLineSeries* memorySeries() const { return _memory; }

private:
    QChart* _chart;
    QChartView* _view;
    QLineSeries* _cpu;
    QLineSeries* _cpuBase;
    QAreaSeries* _cpuArea;
    QLineSeries* _memory;
    QValueAxis* _x;
    QValueAxis* _y;
};
