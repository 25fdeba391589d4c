/*
 * Builds a row of tools and figures for a single tab and keeps it current. The constructor makes
 * the parts, wires clicks to the shared `TermLogic`, the tab or a dialog, connects the observable
 * models to the `_show` slots and then runs each slot once. A slot takes nothing from the signal:
 * it reads the present model again and rewrites its label or tooltip, so it can be called at any
 * time once the parts exist. A press on the edited-files icon builds a fresh menu from the watch
 * list.
 */
#include "view/desktop/term/status/supervisory_control.h"

#include "common/async_task.h"
#include "common/ui_feedback.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/common/util/process_util.h"
#include "core/logic/forward/forward_service_logic.h"
#include "core/model/records/forward_model.h"
#include "core/model/supervisory_models/size_formatter.h"
#include "core/term/forward/forward_status.h"
#include "core/term/term_logic.h"
#include "view/common/icons/app_icons.h"
#include "view/common/indicators/breathing_icon.h"
#include "view/common/overlays/show_new_dialog.h"
#include "view/common/tinted_menu.h"
#include "view/desktop/configs/widget/highlight_settings_page.h"
#include "view/desktop/term/forward/tunnel_widget.h"
#include "view/desktop/term/shortcut/shortcut_overlay.h"
#include "view/desktop/term/status/expandable_input_box.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include <cmath>
#include <functional>

namespace {

constexpr int kIconSize = 16;
constexpr int kTextSize = 13;
constexpr int kItemSpacing = 14;
constexpr int kCpuMinimumWidth = 20;
constexpr int kRateMinimumWidth = 70;
constexpr double kForeground = 0.8;
// The edited-files menu hangs from a rectangle this far above the pointer.
constexpr int kMenuLift = 80;

QColor statusColor() {
    QColor color = currentAppTheme().scheme.onSurface;
    color.setAlphaF(kForeground);
    return color;
}

// A part of the row that answers the pointer: a press (with its place in the window) or a
// whole tap.
class StatusTapArea : public QWidget {
public:
    StatusTapArea(const QString& name, QWidget* parent) : QWidget(parent) {
        setObjectName(name);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
    }
    // The cast holds because the constructor installs a `QHBoxLayout`; giving the area another
    // kind of layout would break it.
    QHBoxLayout* row() const { return static_cast<QHBoxLayout*>(layout()); }

    // Either callback may be left empty, as the handlers test it first. With both set, one click
    // would run the two: this one on press, `onTap` on release.
    std::function<void(QPoint windowPosition)> onPress;
    std::function<void()> onTap;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && onPress) {
            // The event's position is relative to this widget; it is mapped to the window because
            // `_showEditedFilesMenu` compares it with the window's height.
            onPress(mapTo(window(), event->position().toPoint()));
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Letting go outside the area cancels the tap, as with a button.
        if (event->button() == Qt::LeftButton && onTap &&
            rect().contains(event->position().toPoint())) {
            onTap();
        }
    }
};

QToolButton* statusButton(QWidget* parent, const QString& name, AppIcon icon,
                          const QString& tooltip, std::function<void()> tapped) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    // Keeps the keyboard where it is, so using a tool does not take it from the widget being typed
    // in.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tooltip);
    button->setIcon(coloredIcon(icon, statusColor(), kIconSize));
    button->setIconSize(QSize(kIconSize, kIconSize));
    QObject::connect(button, &QToolButton::clicked, parent, std::move(tapped));
    return button;
}

QLabel* figureLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPixelSize(kTextSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, statusColor());
    label->setPalette(palette);
    return label;
}

QLabel* iconLabel(QWidget* parent, AppIcon icon, const QColor& color) {
    auto* label = new QLabel(parent);
    // The parent's pixel ratio is passed so that the pixmap suits the density of the display; it
    // is read once, here.
    label->setPixmap(iconPixmap(icon, color, kIconSize, parent->devicePixelRatioF()));
    return label;
}

BreathingIcon* breathingIcon(QWidget* parent, AppIcon icon) {
    BreathingIconSettings settings;
    settings.restingColor = statusColor();
    settings.icon = icon;
    auto* breathing = new BreathingIcon(settings, parent);
    // The tap area around it shows the tooltip and takes the pointer.
    breathing->setAttribute(Qt::WA_TransparentForMouseEvents);
    return breathing;
}

// The upload and download rates of the first interface that names itself, as of its last
// measurement; 0 without one.
NetworkRate lastRates(const NetworkStatModel& model) {
    // The search ends at the first named interface even if it has no measurement yet: given an
    // unnamed entry and then a named one with an empty history, the result is zero and later
    // entries are not tried.
    for (const NetworkStat& stat : model.networkStat) {
        if (stat.interface) {
            return stat.history.isEmpty() ? NetworkRate{} : stat.history.last();
        }
    }
    return {};
}

QString rateText(double bytesPerSecond) {
    // The fraction is dropped before formatting: 1536.9 goes in as 1536.
    return SizeFormatter::formatSize(int64_t(std::trunc(bytesPerSecond))) + QStringLiteral("/s");
}

}  // namespace

// The parameter `tab` hides the member of the same name and is empty after the move, which is why
// the body reads `this->tab`.
SupervisoryControl::SupervisoryControl(std::shared_ptr<TermModel> tab, QWidget* parent)
    : QWidget(parent),
      tab(std::move(tab)),
      _logic(InstanceRegistry::findOrPut<TermLogic>()),
      _forwards(InstanceRegistry::findOrPut<ForwardServiceLogic>()),
      _inputBox(new ExpandableInputBox(this)) {
    setObjectName(QStringLiteral("supervisoryControl"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 10, 5);
    row->setSpacing(kItemSpacing);
    // The stretch takes the spare width, so the parts sit at the right and the input box widens
    // into the space on its left.
    row->addStretch(1);
    row->addWidget(_inputBox);

    auto* editedFiles = new StatusTapArea(QStringLiteral("statusEditedFiles"), this);
    _editedFiles = breathingIcon(editedFiles, AppIcon::NoteEditing);
    editedFiles->row()->addWidget(_editedFiles);
    editedFiles->onPress = [this](QPoint at) { _showEditedFilesMenu(at); };
    row->addWidget(editedFiles);

    auto* forward = new StatusTapArea(QStringLiteral("statusForward"), this);
    forward->setToolTip(QStringLiteral("SSH隧道"));
    _forward = breathingIcon(forward, AppIcon::SwapHoriz);
    forward->row()->addWidget(_forward);
    forward->onTap = [shown = this->tab] { showTunnelDialog(shown); };
    row->addWidget(forward);

    // Copies for the click handlers: those that need the logic or the tab hold their own share and
    // do not go through `this`.
    const std::shared_ptr<TermLogic> logic = _logic;
    const std::shared_ptr<TermModel> shown = this->tab;
    row->addWidget(statusButton(
        this, QStringLiteral("statusHighlight"), AppIcon::LightBulb, QStringLiteral("自定义高亮"),
        [] { showNewDialog(new HighlightSettingsPage, HighlightSettingsPage::kDialogWidth); }));
    row->addWidget(statusButton(this, QStringLiteral("statusQuickCommand"), AppIcon::Code,
                                QStringLiteral("快捷命令"),
                                [logic] { logic->openRight(PanelKind::QuickCommand); }));
    row->addWidget(statusButton(this, QStringLiteral("statusShortcuts"), AppIcon::Keyboard,
                                QStringLiteral("快捷键"), [] { showShortcutOverlayWidget(); }));
    row->addWidget(statusButton(
        this, QStringLiteral("statusReconnect"), AppIcon::Refresh, QStringLiteral("重连终端"),
        [logic, shown] { runDetached(shown->reConnect(logic->onDataWritten())); }));

    // Two parts with tooltips of their own share one tap area. Plain widgets and labels pass mouse
    // presses on to their parent, so a click on either figure opens the same panel.
    auto* cpuMemory = new StatusTapArea(QStringLiteral("statusCpuMemory"), this);
    auto* cpuPart = new QWidget(cpuMemory);
    cpuPart->setToolTip(QStringLiteral("Cpu数据"));
    auto* cpuRow = new QHBoxLayout(cpuPart);
    cpuRow->setContentsMargins(0, 0, 0, 0);
    cpuRow->setSpacing(4);
    cpuRow->addWidget(iconLabel(cpuPart, AppIcon::Monitor, statusColor()));
    _cpu = figureLabel(cpuPart, QStringLiteral("statusCpu"));
    _cpu->setMinimumWidth(kCpuMinimumWidth);
    cpuRow->addWidget(_cpu);
    auto* memoryPart = new QWidget(cpuMemory);
    memoryPart->setToolTip(QStringLiteral("内存数据"));
    auto* memoryRow = new QHBoxLayout(memoryPart);
    memoryRow->setContentsMargins(0, 0, 0, 0);
    memoryRow->setSpacing(4);
    memoryRow->addWidget(iconLabel(memoryPart, AppIcon::Memory, statusColor()));
    _memory = figureLabel(memoryPart, QStringLiteral("statusMemory"));
    memoryRow->addWidget(_memory);
    // Half the row's gap, 7 pixels, holds the two figures together as a pair.
    cpuMemory->row()->setSpacing(kItemSpacing / 2);
    cpuMemory->row()->addWidget(cpuPart);
    cpuMemory->row()->addWidget(memoryPart);
    cpuMemory->onTap = [logic] { logic->openRight(PanelKind::Monitor); };
    row->addWidget(cpuMemory);

    auto* disk = new StatusTapArea(QStringLiteral("statusDiskArea"), this);
    disk->setToolTip(QStringLiteral("文件管理"));
    disk->row()->addWidget(iconLabel(disk, AppIcon::Folder, statusColor()));
    _disk = figureLabel(disk, QStringLiteral("statusDisk"));
    disk->row()->addWidget(_disk);
    disk->onTap = [logic] { logic->openRight(PanelKind::Sftp); };
    row->addWidget(disk);

    const QColor primary = currentAppTheme().scheme.primary;
    // A bare layout is no widget, so the icons and labels in it are created as children of the row
    // itself.
    auto* rates = new QHBoxLayout;
    rates->setSpacing(4);
    rates->addWidget(iconLabel(this, AppIcon::ArrowUpward, primary));
    _upload = figureLabel(this, QStringLiteral("statusUpload"));
    rates->addWidget(_upload);
    rates->addWidget(iconLabel(this, AppIcon::ArrowDownward, primary));
    _download = figureLabel(this, QStringLiteral("statusDownload"));
    rates->addWidget(_download);
    // The reserved width and right alignment keep the arrows and the neighbouring parts still
    // while the digits change, as long as the text fits in 70 pixels.
    for (QLabel* rate : {_upload, _download}) {
        rate->setMinimumWidth(kRateMinimumWidth);
        rate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    row->addLayout(rates);

    // Connected only after the labels and icons exist, since the slots write to them without a
    // null check. Naming `this` as receiver ends the connections when the row is destroyed, though
    // the models may live on.
    connect(&this->tab->cpuReport, &ObservableSignal::changed, this, &SupervisoryControl::_showCpu);
    connect(&this->tab->memoryModel, &ObservableSignal::changed, this,
            &SupervisoryControl::_showMemory);
    connect(&this->tab->fileSystemData, &ObservableSignal::changed, this,
            &SupervisoryControl::_showDisk);
    connect(&this->tab->networkStatModel, &ObservableSignal::changed, this,
            &SupervisoryControl::_showRates);
    connect(&_forwards->state().forwards, &ObservableSignal::changed, this,
            &SupervisoryControl::_showForwards);
    connect(&this->tab->forwardStatuses(), &ObservableSignal::changed, this,
            &SupervisoryControl::_showForwards);
    connect(&_logic->state->watchFiles, &ObservableSignal::changed, this,
            &SupervisoryControl::_showEditedFiles);
    // The signals tell of changes only, so the values already in the models are drawn once here.
    _showCpu();
    _showMemory();
    _showDisk();
    _showRates();
    _showForwards();
    _showEditedFiles();
}

void SupervisoryControl::_showCpu() {
    // Only the first entry of the list is shown; an empty list gives a dash.
    const QList<CpuData>& cpu = tab->cpuReport.get().cpu;
    _cpu->setText(cpu.isEmpty() ? QStringLiteral("-")
                                : QString::number(cpu.first().total) + QStringLiteral("%"));
}

void SupervisoryControl::_showMemory() {
    _memory->setText(QString::number(tab->memoryModel.get().usagePercent()) + QStringLiteral(" %"));
}

void SupervisoryControl::_showDisk() {
    const QList<FileSystemInfo>& disks = tab->fileSystemData.get().fsSize;
    // `percent` is already text and is shown as it comes, unlike the CPU figure, which gets its
    // sign here.
    _disk->setText(disks.isEmpty() ? QStringLiteral("-") : disks.first().percent);
}

void SupervisoryControl::_showRates() {
    // Both figures come from the same interface; nothing is summed over several.
    const NetworkRate rates = lastRates(tab->networkStatModel.get());
    _upload->setText(rateText(rates.txRate));
    _download->setText(rateText(rates.rxRate));
}

// Runs when the saved rules change and when a status changes, because the tooltip joins the two.
void SupervisoryControl::_showForwards() {
    // It breathes only while a rule of the host listens; the tooltip tells each rule's state.
    bool listening = false;
    QStringList lines{QStringLiteral("SSH隧道")};
    // The loop does not stop at the first listening rule, as each rule needs its line in the
    // tooltip. Without rules only the heading is left and the icon rests.
    for (const auto& rule : _forwards->getForwardsByHostUUID(tab->host->id)) {
        const ForwardStatus status = tab->forwardStatuses().of(rule->uuid);
        listening = listening || status.kind == ForwardStatus::Kind::Listening;
        // The five texts go into one `arg` call, which fills the places in a single pass, so a
        // `%1` inside a host name is not replaced. A line reads like `localhost:8080 → db:3306`
        // followed by the state.
        lines.append(QStringLiteral("%1:%2 → %3:%4  %5")
                         .arg(rule->localIP, rule->localPort, rule->remoteHost, rule->remotePort,
                              forwardStatusText(status)));
    }
    _forward->parentWidget()->setToolTip(lines.join(QLatin1Char('\n')));
    BreathingIconSettings settings = _forward->settings();
    // Settings are passed on only when the flag flips: a second rule starting to listen leaves the
    // breathing icon untouched.
    if (settings.breathing != listening) {
        settings.breathing = listening;
        _forward->setSettings(settings);
    }
}

void SupervisoryControl::_showEditedFiles() {
    // The tap area around the icon holds the tooltip.
    _editedFiles->parentWidget()->setToolTip(_logic->state->watchFiles.isEmpty()
                                                 ? QStringLiteral("当前暂无文件在编辑")
                                                 : QStringLiteral("文本编辑器"));
}

void SupervisoryControl::_showEditedFilesMenu(QPoint windowPosition) {
    const QList<std::shared_ptr<WatchFiles>> files = _logic->state->watchFiles.get();
    // With no file being edited the press opens nothing; the tooltip already says so.
    if (files.isEmpty()) {
        return;
    }
    QMenu* menu = createTintedMenu(this, QStringLiteral("editedFilesMenu"));
    const QColor color = currentAppTheme().iconColor;
    for (const std::shared_ptr<WatchFiles>& file : files) {
        const QIcon icon = coloredIcon(file->mode != 0 ? AppIcon::EditLocation : AppIcon::Computer,
                                       color, kIconSize);
        // The action keeps path and mode as values, because `popup` returns at once and the watch
        // list may have changed by the time an entry is chosen.
        const QString path = file->localPath;
        const int64_t mode = file->mode;
        menu->addAction(icon, QFileInfo(path).fileName(), this, [path, mode] {
            // Mode 1 hands the path to `showTermEditor`; any other value goes to the default
            // program for the file.
            if (mode == 1) {
                UiFeedback::current().showTermEditor(path);
            } else {
                runDetached(openWithDefaultProgram(path));
            }
        });
    }
    // Hung from the rectangle that reaches 80 up from the pointer; it moves up as far as the
    // window's bottom needs.
    QWidget* windowWidget = window();
    QPoint top(windowPosition.x(), windowPosition.y() - kMenuLift);
    // Worked out in window coordinates, with the mapping to the screen left to the end. In a
    // window 800 high a press at 780 puts the top at 700; a menu of 150 would end at 850, so it
    // moves up by 50 to 650.
    const int overflow = top.y() + menu->sizeHint().height() - windowWidget->height();
    if (overflow > 0) {
        top.ry() -= overflow;
    }
    menu->popup(windowWidget->mapToGlobal(top));
}
