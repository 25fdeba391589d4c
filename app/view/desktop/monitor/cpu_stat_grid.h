#pragma once
// The stat grid of the monitor's CPU card: the CPU total with its bar (a tap shows or hides
// the eight shares), then the memory usage with its bar, total and used memory, and (a tap
// on the memory block) cache, free memory and swap.
//
// Object names: cpuTotalBlock, memoryTotalBlock (the tap areas), cpuTotalValue,
// memoryTotalValue, cpuDetail, memoryDetail (the blocks that open), and "statValue:" and
// the label for each pair's value ("statValue:内核态").

#include "core/model/supervisory_models/cpu_report.h"
#include "core/model/supervisory_models/memory_model.h"

#include <QWidget>

#include <functional>

class QLabel;
class UsageBar;

class CpuStatGrid : public QWidget {
    Q_OBJECT
public:
    explicit CpuStatGrid(QWidget* parent = nullptr);

    std::function<void()> onCpuTap;
    std::function<void()> onMemoryTap;

    void showFigures(const CpuData& cpu, const MemoryModel& memory, bool cpuDetailExpanded,
                     bool memoryDetailExpanded);

private:
    QLabel* _value(const QString& label) const;

    QLabel* _cpuTotal;
    UsageBar* _cpuBar;
    QWidget* _cpuDetail;
    QLabel* _memoryTotal;
    UsageBar* _memoryBar;
    QWidget* _memoryDetail;
};
