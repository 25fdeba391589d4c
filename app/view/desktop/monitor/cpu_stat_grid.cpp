/*
 * Builds the CPU and memory figures once as a fixed tree of labels and bars, then only rewrites
 * texts, bar shares and visibility. The two total blocks carry a bar and react to taps; the pair
 * rows are plain text. A tap changes nothing here by itself: it calls the handler set from
 * outside, and the new open state comes back as flags of the next showFigures call. Pair values
 * are not kept as members but found by object name, so the label text links the constructor's rows
 * to the tables in showFigures.
 */
#include "view/desktop/monitor/cpu_stat_grid.h"

#include "core/common/theme/custom_app_theme.h"
#include "view/common/icons/app_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

// A thin bar filled to a share, in its colour on light grey.
class UsageBar : public QWidget {
public:
    UsageBar(QColor color, QWidget* parent) : QWidget(parent), _color(std::move(color)) {
        setFixedHeight(6);
    }

    // Shares outside 0 to 1 are clamped so the fill cannot run past the track: a total of 130 %
    // gives 1.3 and draws a full bar, while the label beside it still reads "130%".
    void setShare(double share) {
        _share = std::clamp(share, 0.0, 1.0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const qreal radius = height() / 2.0;
        painter.setBrush(QColor(0xe0, 0xe0, 0xe0));
        painter.drawRoundedRect(rect(), radius, radius);
        painter.setBrush(_color);
        // The fill is drawn over the full-width grey track, so the order of the two rectangles
        // matters. At a width of 200 and a share of 0.42 it is 84 wide.
        painter.drawRoundedRect(QRectF(0, 0, width() * _share, height()), radius, radius);
    }

private:
    QColor _color;
    double _share = 0;
};

namespace {

// A block that reports taps anywhere on it.
class StatTapBlock : public QWidget {
public:
    // Takes a pointer to the grid's handler member and not a copy, because the blocks are built in
    // the grid's constructor, before a caller can assign onCpuTap or onMemoryTap. The function it
    // points to must outlive the block's mouse events.
    StatTapBlock(QString name, std::function<void()>* onTap, QWidget* parent)
        : QWidget(parent), _onTap(onTap) {
        setObjectName(std::move(name));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Only a left release inside the block counts, so dragging off it before letting go
        // cancels the tap. The last test skips a handler that was not assigned, since calling an
        // empty std::function throws.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            *_onTap) {
            (*_onTap)();
        }
    }

private:
    std::function<void()>* _onTap;
};

QFont statFont(int pixels, bool bold) {
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// "label  more  ...  value" above a bar.
QWidget* statTotalBlock(const QString& name, const QString& label, std::function<void()>* onTap,
                        QLabel** value, UsageBar** bar, const QColor& color, QWidget* parent) {
    // `value` and `bar` are out parameters that fill the grid's own pointers. The widgets belong
    // to the block through their parent, so the grid must not delete them.
    auto* block = new StatTapBlock(name, onTap, parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    auto* title = new QLabel(label, block);
    title->setFont(statFont(14, true));
    row->addWidget(title);
    auto* more = new QLabel(block);
    more->setPixmap(
        iconPixmap(AppIcon::MoreHoriz, QColor(0x9e, 0x9e, 0x9e), 14, block->devicePixelRatioF()));
    row->addWidget(more);
    row->addStretch();
    *value = new QLabel(block);
    (*value)->setObjectName(name == QLatin1String("cpuTotalBlock")
                                ? QStringLiteral("cpuTotalValue")
                                : QStringLiteral("memoryTotalValue"));
    (*value)->setFont(statFont(12, true));
    row->addWidget(*value);
    column->addLayout(row);
    *bar = new UsageBar(color, block);
    column->addWidget(*bar);
    return block;
}

// One row of two label/value pairs, 10 apart.
QWidget* statPairRow(const QString& left, const QString& right, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (const QString& label : {left, right}) {
        // Created without a parent; addLayout below hands it to the row's layout. Both halves get
        // stretch 1, which shares the width between the two pairs.
        auto* half = new QHBoxLayout;
        auto* title = new QLabel(label, row);
        title->setFont(statFont(13, false));
        half->addWidget(title);
        half->addStretch();
        auto* value = new QLabel(row);
        // This name is the key by which _value finds the label again, so each label text may occur
        // only once in the grid.
        value->setObjectName(QStringLiteral("statValue:") + label);
        value->setFont(statFont(14, true));
        half->addWidget(value);
        layout->addLayout(half, 1);
    }
    return row;
}

QString statPercent(int64_t value) {
    return QString::number(value) + QStringLiteral("%");
}

}  // namespace

// The scheme is read once here and its colours are handed to the bars, so a grid that already
// exists keeps the colours it was built with.
CpuStatGrid::CpuStatGrid(QWidget* parent) : QWidget(parent) {
    const ColorScheme scheme = currentAppTheme().scheme;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(statTotalBlock(QStringLiteral("cpuTotalBlock"), QStringLiteral("CPU总占用"),
                                     &onCpuTap, &_cpuTotal, &_cpuBar, scheme.primary, this));
    _cpuDetail = new QWidget(this);
    _cpuDetail->setObjectName(QStringLiteral("cpuDetail"));
    auto* cpuRows = new QVBoxLayout(_cpuDetail);
    cpuRows->setContentsMargins(0, 0, 0, 0);
    cpuRows->setSpacing(6);
    // The texts of these rows must match the table in showFigures character for character.
    // Changing one side alone makes the lookup return null, which showFigures dereferences.
    cpuRows->addWidget(statPairRow(QStringLiteral("内核态"), QStringLiteral("用户态"), _cpuDetail));
    cpuRows->addWidget(
        statPairRow(QStringLiteral("I/O 等待"), QStringLiteral("硬件中断"), _cpuDetail));
    cpuRows->addWidget(
        statPairRow(QStringLiteral("软件中断"), QStringLiteral("虚拟机"), _cpuDetail));
    cpuRows->addWidget(
        statPairRow(QStringLiteral("虚拟机用户态"), QStringLiteral("虚拟机低优先级"), _cpuDetail));
    column->addWidget(_cpuDetail);
    column->addSpacing(10);
    column->addWidget(statTotalBlock(QStringLiteral("memoryTotalBlock"),
                                     QStringLiteral("内存总占用"), &onMemoryTap, &_memoryTotal,
                                     &_memoryBar, scheme.secondary, this));
    // This row is a child of the grid and not of _memoryDetail, so total and used memory stay
    // visible while the memory details are folded.
    column->addWidget(statPairRow(QStringLiteral("总内存"), QStringLiteral("已用内存"), this));
    _memoryDetail = new QWidget(this);
    _memoryDetail->setObjectName(QStringLiteral("memoryDetail"));
    auto* memoryRows = new QVBoxLayout(_memoryDetail);
    memoryRows->setContentsMargins(0, 0, 0, 0);
    memoryRows->setSpacing(6);
    memoryRows->addWidget(
        statPairRow(QStringLiteral("缓存"), QStringLiteral("空闲内存"), _memoryDetail));
    memoryRows->addWidget(
        statPairRow(QStringLiteral("总交换分区"), QStringLiteral("已用交换"), _memoryDetail));
    column->addWidget(_memoryDetail);
}

// Searches the whole subtree, since the labels sit inside rows and detail blocks, and returns null
// when no label has that name.
QLabel* CpuStatGrid::_value(const QString& label) const {
    return findChild<QLabel*>(QStringLiteral("statValue:") + label);
}

// Fills the folded blocks as well, so the values are current as soon as a block is opened. The
// expanded flags are applied as given; the grid keeps no copy of them.
void CpuStatGrid::showFigures(const CpuData& cpu, const MemoryModel& memory, bool cpuDetailExpanded,
                              bool memoryDetailExpanded) {
    _cpuTotal->setText(statPercent(cpu.total));
    _cpuBar->setShare(double(cpu.total) / 100.0);
    _cpuDetail->setVisible(cpuDetailExpanded);
    // The narrow literals hold UTF-8, which is why the loop converts them with fromUtf8 before
    // looking up the label.
    const std::pair<const char*, int64_t> shares[] = {
        {"内核态", cpu.system},      {"用户态", cpu.user},
        {"I/O 等待", cpu.iowait},    {"硬件中断", cpu.irq},
        {"软件中断", cpu.softirq},   {"虚拟机", cpu.steal},
        {"虚拟机用户态", cpu.guest}, {"虚拟机低优先级", cpu.guestNice},
    };
    for (const auto& [label, share] : shares) {
        _value(QString::fromUtf8(label))->setText(statPercent(share));
    }

    const int64_t percent = memory.usagePercent();
    _memoryTotal->setText(statPercent(percent));
    _memoryBar->setShare(double(percent) / 100.0);
    _memoryDetail->setVisible(memoryDetailExpanded);
    // The sizes are optional and go to formatSize as they are, so a figure that is absent gets its
    // text there and needs no case here.
    const std::pair<const char*, std::optional<int64_t>> sizes[] = {
        {"总内存", memory.total},  {"已用内存", memory.used},        {"缓存", memory.buffCache},
        {"空闲内存", memory.free}, {"总交换分区", memory.swapTotal}, {"已用交换", memory.swapUsed},
    };
    for (const auto& [label, size] : sizes) {
        _value(QString::fromUtf8(label))->setText(MemoryModel::formatSize(size));
    }
}
