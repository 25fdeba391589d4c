/*
 * Shows the processor, memory and process figures of one terminal tab, with a skeleton in their
 * place until a processor report exists. setTab() binds the widget to a tab's three signals and
 * draws what the tab already holds. From then on _showCpu() fills the card and drives the fade
 * between skeleton and content, while _showProcesses() rebuilds the ranking. The toggles flip a
 * flag and call _showCpu() again, so the card is drawn from the flags and the tab alone.
 */
#include "view/desktop/monitor/cpu_info_widget.h"

#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/term/term_logic.h"
#include "core/term/term_model.h"
#include "view/common/icons/app_icons.h"
#include "view/common/plain_label.h"
#include "view/desktop/monitor/cpu_stat_grid.h"
#include "view/desktop/monitor/cpu_usage_chart.h"
#include "view/desktop/monitor/monitor_skeleton.h"
#include "view/desktop/monitor/process_card.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel* monitorHeading(const QString& text, const QString& name, QWidget* parent) {
    // The server names the processors.
    auto* label = plainLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPixelSize(18);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(currentAppTheme().scheme.primary.name()));
    return label;
}

// The rule is bound to an object name, so the widget must carry the same name, and its children
// keep their own looks.
QString monitorCardStyle(const QString& name) {
    const QColor card = currentAppTheme().chip.background;
    return QStringLiteral("#%1 { background: rgba(%2, %3, %4, %5); border-radius: 8px; }")
        .arg(name)
        .arg(card.red())
        .arg(card.green())
        .arg(card.blue())
        .arg(card.alphaF());
}

// A scroll bar 4 wide with round ends.
const char* const kMonitorScrollStyle =
    "QScrollArea { background: transparent; border: none; }"
    "QScrollBar:vertical { width: 4px; background: transparent; margin: 0; }"
    "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 0.5); border-radius: 2px; "
    "min-height: 24px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }";

}  // namespace

CpuInfoWidget::CpuInfoWidget(std::shared_ptr<TermModel> tab, QWidget* parent)
    : QWidget(parent),
      _logic(InstanceRegistry::findOrPut<TermLogic>()),
      _expandedState(kExpandedFlags, false),
      _skeleton(new MonitorSkeleton(this)),
      _scroll(new QScrollArea(this)),
      _contentOpacity(new QGraphicsOpacityEffect(_scroll)),
      _skeletonOpacity(new QGraphicsOpacityEffect(_skeleton)) {
    setObjectName(QStringLiteral("cpuInfoWidget"));
    // Flag 0 belongs to the CPU card, which starts open. The detail flags of the grid are kept
    // apart from this list.
    _expandedState[0] = true;
    auto* stack = new QStackedLayout(this);
    // Both pages must be visible at once for the cross-fade; the default mode would show only the
    // current one.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(_scroll);
    stack->addWidget(_skeleton);

    _scroll->setObjectName(QStringLiteral("monitorScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setStyleSheet(QString::fromLatin1(kMonitorScrollStyle));
    _scroll->setGraphicsEffect(_contentOpacity);
    _skeleton->setGraphicsEffect(_skeletonOpacity);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("monitorContent"));
    content->setStyleSheet(QStringLiteral("#monitorContent { background: transparent; }"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(0);

    _card = new QWidget(content);
    _card->setObjectName(QStringLiteral("cpuCard"));
    _card->setAttribute(Qt::WA_StyledBackground);
    _card->setStyleSheet(monitorCardStyle(QStringLiteral("cpuCard")));
    auto* card = new QVBoxLayout(_card);
    card->setContentsMargins(12, 10, 12, 12);
    card->setSpacing(8);
    auto* title = new QHBoxLayout;
    _cardTitle = monitorHeading(QString(), QStringLiteral("cpuCardTitle"), _card);
    title->addWidget(_cardTitle);
    title->addStretch();
    _cardToggle = new QToolButton(_card);
    _cardToggle->setObjectName(QStringLiteral("cpuCardToggle"));
    _cardToggle->setAutoRaise(true);
    _cardToggle->setCursor(Qt::PointingHandCursor);
    title->addWidget(_cardToggle);
    card->addLayout(title);
    _cardBody = new QWidget(_card);
    auto* body = new QVBoxLayout(_cardBody);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    _chart = new CpuUsageChart(_cardBody);
    body->addWidget(_chart);
    body->addSpacing(16);
    _grid = new CpuStatGrid(_cardBody);
    body->addWidget(_grid);
    card->addWidget(_cardBody);
    column->addWidget(_card);
    column->addSpacing(16);
    column->addWidget(monitorHeading(QStringLiteral("CPU占用排行:"),
                                     QStringLiteral("cpuProcessHeading"), content));
    column->addSpacing(8);
    // The ranking has a layout of its own, so it can be emptied and refilled without touching the
    // heading or the card.
    _processes = new QVBoxLayout;
    _processes->setSpacing(10);
    column->addLayout(_processes);
    column->addStretch();
    // The scroll area takes ownership of the content here. This has to come before setTab(),
    // because _showProcesses() uses the scroll area's widget as parent for its cards.
    _scroll->setWidget(content);

    connect(_cardToggle, &QToolButton::clicked, this, [this] {
        _expandedState[0] = !_expandedState[0];
        _showCpu();
    });
    _grid->onCpuTap = [this] {
        _cpuDetailExpanded = !_cpuDetailExpanded;
        _showCpu();
    };
    _grid->onMemoryTap = [this] {
        _memoryDetailExpanded = !_memoryDetailExpanded;
        _showCpu();
    };
    _fade.setDuration(kFadeMilliseconds);
    _fade.setStartValue(0.0);
    _fade.setEndValue(1.0);
    connect(&_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The two opacities add up to 1: at 0.25 the content shows at 0.25 and the skeleton at
        // 0.75.
        _contentOpacity->setOpacity(value.toDouble());
        _skeletonOpacity->setOpacity(1.0 - value.toDouble());
    });
    // A fade that runs to its end hides the skeleton. Stopping it early does not emit finished, so
    // the skeleton that _showCpu() brings back is not hidden by that.
    connect(&_fade, &QVariantAnimation::finished, _skeleton, &QWidget::hide);
    // Comes last, as it draws at once and needs the widgets, layouts and fade to be ready.
    setTab(std::move(tab));
}

// The tab must not be null, since its signals are connected straight away. The old connections go
// first; otherwise reports from the previous tab would keep redrawing this widget.
void CpuInfoWidget::setTab(std::shared_ptr<TermModel> tab) {
    for (const QMetaObject::Connection& watch : _watches) {
        disconnect(watch);
    }
    _watches.clear();
    _tab = std::move(tab);
    _watches = {
        connect(&_tab->cpuReport, &ObservableSignal::changed, this, &CpuInfoWidget::_showCpu),
        connect(&_tab->memoryModel, &ObservableSignal::changed, this, &CpuInfoWidget::_showCpu),
        connect(&_tab->topProcesses, &ObservableSignal::changed, this,
                &CpuInfoWidget::_showProcesses),
    };
    // The new tab may have reported long ago, and its signals tell only of later changes. If it
    // has no processor report yet, this call brings the skeleton back.
    _showCpu();
    _showProcesses();
}

bool CpuInfoWidget::showsSkeleton() const {
    // Asks whether the skeleton was explicitly hidden, not whether it is on screen, so the answer
    // holds while the whole widget is hidden. It stays true during the fade.
    return !_skeleton->isHidden();
}

void CpuInfoWidget::_showCpu() {
    const QList<CpuData>& cpu = _tab->cpuReport.get().cpu;
    if (cpu.isEmpty()) {
        // Stopped before the opacities are set, because a running fade would overwrite them at its
        // next step. Memory figures that arrive without a processor report also end here and leave
        // the skeleton up.
        _fade.stop();
        _skeleton->show();
        _skeletonOpacity->setOpacity(1);
        _contentOpacity->setOpacity(0);
        _card->hide();
        return;
    }
    // Starts the fade once per skeleton. A report that arrives halfway, say at 0.5, lets it run on
    // instead of throwing it back to 0, and once the skeleton is hidden later reports only update
    // the figures.
    if (!_skeleton->isHidden() && _fade.state() != QAbstractAnimation::Running) {
        _fade.start();
    }
    // The first entry supplies the title, the chart and the grid; further entries are not read
    // here.
    const CpuData& all = cpu.first();
    _card->show();
    _cardTitle->setText(all.name.toUpper());
    const bool open = _expandedState.at(0);
    _cardToggle->setIcon(coloredIcon(open ? AppIcon::ExpandLess : AppIcon::ExpandMore,
                                     currentAppTheme().iconColor, 20));
    _cardBody->setVisible(open);
    const MemoryModel& memory = _tab->memoryModel.get();
    // The chart and grid are fed even while the card is folded, so opening it shows the current
    // figures.
    _chart->setHistories(all.history, memory.history);
    _grid->showFigures(all, memory, _cpuDetailExpanded, _memoryDetailExpanded);
}

void CpuInfoWidget::_showProcesses() {
    // Taking an item moves the rest up, so index 0 is taken until none is left. The layout gives
    // up the item without deleting anything, so the card and its layout item are deleted
    // separately.
    while (QLayoutItem* item = _processes->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Cards follow the order of the report, and an empty report leaves the ranking empty.
    for (const TopProcess& process : _tab->topProcesses.get().topProcesses) {
        _processes->addWidget(new ProcessCard(process, _scroll->widget()));
    }
}
