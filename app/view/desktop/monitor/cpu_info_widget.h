#pragma once
// The monitor panel (side panel kind 0) of the left pane's current tab: the CPU card of the
// aggregate cpu line with the usage chart and the stat grid, then "CPU占用排行:" and one
// card per top process. It only reads the tab's monitor models, redrawing whenever one of
// them changes; a skeleton stands in until the first CPU figures, then gives way to the
// content in a cross-fade. The card's open flag and the two detail flags are the panel's
// own and stay when the panel is given another tab.
//
// Object names: cpuCard, cpuCardTitle, cpuCardToggle, cpuProcessHeading, processCard
// (each process), monitorSkeleton, monitorScroll.

#include <QList>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>

class CpuStatGrid;
class CpuUsageChart;
class MonitorSkeleton;
class QGraphicsOpacityEffect;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class TermLogic;
class TermModel;

class CpuInfoWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMilliseconds = 500;
    // Flags for as many cpu lines as a large server has; the panel shows the first only.
    static constexpr qsizetype kExpandedFlags = 66;

    explicit CpuInfoWidget(std::shared_ptr<TermModel> tab, QWidget* parent = nullptr);

    void setTab(std::shared_ptr<TermModel> tab);
    const std::shared_ptr<TermModel>& tab() const { return _tab; }

    const QList<bool>& expandedState() const { return _expandedState; }
    bool cpuDetailExpanded() const { return _cpuDetailExpanded; }
    bool memoryDetailExpanded() const { return _memoryDetailExpanded; }
    // The skeleton stands in place of the content, or is fading out.
    bool showsSkeleton() const;
    CpuUsageChart* chart() const { return _chart; }

private:
    void _showCpu();
    void _showProcesses();

    const std::shared_ptr<TermLogic> _logic;
    std::shared_ptr<TermModel> _tab;
    QList<QMetaObject::Connection> _watches;
    QList<bool> _expandedState;
    bool _cpuDetailExpanded = false;
    bool _memoryDetailExpanded = false;

    MonitorSkeleton* _skeleton;
    QScrollArea* _scroll;
    QGraphicsOpacityEffect* _contentOpacity;
    QGraphicsOpacityEffect* _skeletonOpacity;
    QVariantAnimation _fade;
    QWidget* _card;
    QLabel* _cardTitle;
    QToolButton* _cardToggle;
    QWidget* _cardBody;
    CpuUsageChart* _chart;
    CpuStatGrid* _grid;
    QVBoxLayout* _processes;
};
