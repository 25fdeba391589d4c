/*
 * Shows the transfer queue as a card that slides over the bottom of a given rectangle, with one
 * row widget per task in termState->fileTasks. A change of that list discards the rows and builds
 * them anew, while a change inside a task goes to its own row, which gathers such changes into one
 * redraw. The buttons act on the shared SftpWidgetState or the desktop, not on the widgets. The
 * card's place comes from the area given to placeIn and the offset moved by slideTo, and both
 * paths end in _place.
 */
#include "view/desktop/sftp/transfer_panel.h"

#include "common/async_task.h"
#include "common/visible_text.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/util/process_util.h"
#include "core/sftp/sftp_widget_state.h"
#include "core/term/term_state.h"
#include "view/common/icons/app_icons.h"
#include "view/common/indicators/progress_ring.h"
#include "view/common/plain_label.h"
#include "view/common/theme/easing.h"
#include "view/common/theme/named_colors.h"
#include "view/common/theme/surface_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kTransferIconSize = 18;
constexpr int kTransferSpinnerSize = 18;
// Shortest wait between a change and the row's redraw: 1000 / 16 allows about 62 redraws a second.
constexpr int kTransferFrameMilliseconds = 16;
constexpr qreal kTransferCardRadius = 20;

QToolButton* rowButton(QWidget* parent, const QString& name, const QString& tooltip = {}) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(kTransferIconSize, kTransferIconSize));
    return button;
}

// One task's row; it reads the task afresh at most once a frame.
class TransferRow : public QWidget {
public:
    // Which widgets exist depends on the task's direction, read here: an upload gets _pause, a
    // download gets _spinner and _show. _refresh relies on exactly this split.
    TransferRow(std::shared_ptr<SftpWidgetState> state, std::shared_ptr<FileManager> task,
                QWidget* parent)
        : QWidget(parent), _state(std::move(state)), _task(std::move(task)) {
        setObjectName(QStringLiteral("transferRow"));
        setStyleSheet(
            QStringLiteral("QLabel { color: %1; }").arg(currentAppTheme().scheme.onSurface.name()));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 8, 4);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* top = new QHBoxLayout;
        _name = plainLabel(QString(), this);
        _name->setObjectName(QStringLiteral("transferName"));
        QFont bold = _name->font();
        bold.setBold(true);
        _name->setFont(bold);
        _name->setMinimumWidth(40);
        // Ignoring the width hint lets a long name be cut off instead of widening the row, down to
        // the minimum of 40 set above.
        _name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        top->addWidget(_name, 1);
        auto* direction =
            new QLabel(QStringLiteral("类型: ") + (_task->type == FileDirection::Download
                                                       ? QStringLiteral("下载")
                                                       : QStringLiteral("上传")),
                       this);
        direction->setObjectName(QStringLiteral("transferType"));
        top->addWidget(direction);
        texts->addLayout(top);
        _progressText = new QLabel(this);
        _progressText->setObjectName(QStringLiteral("transferProgressText"));
        texts->addWidget(_progressText);
        _bar = new QProgressBar(this);
        _bar->setObjectName(QStringLiteral("transferBar"));
        // Hundredths of a percent, so that the bar moves in fine steps: a progress of 37.5 becomes
        // the value 3750 in _refresh.
        _bar->setRange(0, 10000);
        _bar->setTextVisible(false);
        _bar->setFixedHeight(4);
        texts->addWidget(_bar);
        // Why a transfer failed stands on its row, not only in the mark's tooltip.
        _reason = plainLabel(QString(), this);
        _reason->setObjectName(QStringLiteral("transferFailure"));
        _reason->setWordWrap(true);
        _reason->setStyleSheet(QStringLiteral("color: %1;").arg(NamedColors::red.name()));
        texts->addWidget(_reason);
        row->addLayout(texts, 1);

        if (_task->type == FileDirection::Upload) {
            _pause = rowButton(this, QStringLiteral("transferPause"));
            connect(_pause, &QToolButton::clicked, this, [this] { _state->togglePause(_task); });
            row->addWidget(_pause);
        } else {
            // The 18 by 18 circle that turns while the download has not finished.
            _spinner = new ProgressRing(this);
            _spinner->setFixedSize(kTransferSpinnerSize, kTransferSpinnerSize);
            row->addWidget(_spinner);
        }
        // A failed transfer of either kind shows the mark in place of its pause button or
        // spinner, with the reason as its tooltip.
        _failed = new QLabel(this);
        _failed->setObjectName(QStringLiteral("transferFailed"));
        _failed->setPixmap(
            iconPixmap(AppIcon::Error, NamedColors::red, kTransferIconSize, devicePixelRatioF()));
        row->addWidget(_failed);
        if (_task->type == FileDirection::Download) {
            _show = rowButton(this, QStringLiteral("transferShow"));
            _show->setIcon(
                coloredIcon(AppIcon::Folder, currentAppTheme().iconColor, kTransferIconSize));
            connect(_show, &QToolButton::clicked, this,
                    [this] { showInFileManager(_state->downloadedItemPath(*_task)); });
            row->addWidget(_show);
        }
        QToolButton* cancel = rowButton(this, QStringLiteral("transferCancel"));
        cancel->setIcon(
            coloredIcon(AppIcon::Close, currentAppTheme().iconColor, kTransferIconSize));
        connect(cancel, &QToolButton::clicked, this, [this] { _state->cancelTask(_task); });
        row->addWidget(cancel);

        // _refresh shows values taken from these members; another observable it starts to read
        // must be added here, or the row goes stale. The element type is spelled out because the
        // observables hold different value types and are reached through their common base.
        for (ObservableSignal* changes : std::initializer_list<ObservableSignal*>{
                 &_task->transferred, &_task->status, &_task->totalSize, &_task->progress,
                 &_task->folderName, &_task->failure}) {
            connect(changes, &ObservableSignal::changed, this, &TransferRow::_scheduleRefresh);
        }
        _frame.setSingleShot(true);
        _frame.setInterval(kTransferFrameMilliseconds);
        connect(&_frame, &QTimer::timeout, this, &TransferRow::_refresh);
        // Fills the row without waiting for a change. It must come after the widgets are built:
        // _refresh uses them and checks only _pause for null.
        _refresh();
    }

private:
    // The first change starts the timer; later ones find it running and do nothing. None is lost,
    // since _refresh reads the task's values when the timer fires: 50 changes within 16 ms give
    // one redraw with the latest figures.
    void _scheduleRefresh() {
        if (!_frame.isActive()) {
            _frame.start();
        }
    }

    void _refresh() {
        const bool done = _task->isFinished();
        const QString name =
            visibleText(_task->isFolder() == 1 ? _task->folderName() : _task->name);
        _name->setText(name);
        _name->setToolTip(plainToolTip(name));
        _name->setStyleSheet(
            QStringLiteral("color: %1;")
                .arg(done ? NamedColors::green.name() : currentAppTheme().scheme.onSurface.name()));
        _progressText->setText(FileManager::progressText(_task->transferred(), _task->totalSize()));
        _bar->setValue(int(std::lround(_task->progress() * 100)));
        const bool failed = !_task->failure().isEmpty();
        // A finished task shows no failure mark or reason, even when a failure text is still set.
        _failed->setVisible(!done && failed);
        _failed->setToolTip(plainToolTip(_task->failure()));
        _reason->setVisible(!done && failed);
        _reason->setText(_task->failure());
        _reason->setToolTip(plainToolTip(_task->failure()));
        // _pause is set for uploads only, so it stands in for the direction here; the other branch
        // can use _spinner and _show without a check.
        if (_pause != nullptr) {
            _pause->setVisible(!failed);
            const int64_t status = _task->status();
            // Running is tested before done, and any other state gets the play arrow. The colour
            // below follows the same order, so icon and colour stay matched.
            const AppIcon icon = status == FileStatus::Running ? AppIcon::Pause
                                 : done                        ? AppIcon::Check
                                                               : AppIcon::PlayArrow;
            const QColor color = status == FileStatus::Running ? currentAppTheme().iconColor
                                 : done                        ? NamedColors::green
                                                               : NamedColors::red;
            _pause->setIcon(coloredIcon(icon, color, kTransferIconSize));
        } else {
            _spinner->setVisible(!done && !failed);
            _show->setVisible(done);
        }
    }

    // Shared ownership keeps the state and the task alive for the click handlers as long as the
    // row exists, even after the queue has dropped the task.
    const std::shared_ptr<SftpWidgetState> _state;
    const std::shared_ptr<FileManager> _task;
    QLabel* _name;
    QLabel* _progressText;
    QProgressBar* _bar;
    QToolButton* _pause = nullptr;
    ProgressRing* _spinner = nullptr;
    QLabel* _failed = nullptr;
    QLabel* _reason = nullptr;
    QToolButton* _show = nullptr;
    QTimer _frame;
};

}  // namespace

TransferPanel::TransferPanel(std::shared_ptr<SftpWidgetState> state, QWidget* parent)
    : QWidget(parent), _state(std::move(state)) {
    setObjectName(QStringLiteral("transferPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    auto* header = new QHBoxLayout;
    _count = new QLabel(this);
    _count->setObjectName(QStringLiteral("transferCount"));
    header->addWidget(_count, 1);
    QToolButton* clear =
        rowButton(this, QStringLiteral("transferClear"), QStringLiteral("清空已完成的任务"));
    clear->setIcon(coloredIcon(AppIcon::Delete, currentAppTheme().iconColor, kTransferIconSize));
    connect(clear, &QToolButton::clicked, this, [this] { _state->clearFinished(); });
    header->addWidget(clear);
    QToolButton* close = rowButton(this, QStringLiteral("transferClose"));
    close->setIcon(coloredIcon(AppIcon::Close, currentAppTheme().iconColor, kTransferIconSize));
    // Only clears the shared flag; the card itself moves when slideTo is called.
    connect(close, &QToolButton::clicked, this, [this] { _state->showTransfers.set(false); });
    header->addWidget(close);
    column->addLayout(header);

    auto* scroll = new QScrollArea(this);
    // A click into the queue leaves the keyboard with the terminal: the keys would otherwise
    // move on to the file list once the queue closes.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area, the rows widget and the viewport all stay unfilled, so that the card drawn
    // in paintEvent shows behind the rows.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    _rows = new QWidget;
    _rows->setObjectName(QStringLiteral("transferRows"));
    _rows->setStyleSheet(QStringLiteral("#transferRows { background: transparent; }"));
    _rowsLayout = new QVBoxLayout(_rows);
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch stays the last item and pushes the rows to the top; _rebuildRows counts on it
    // being there.
    _rowsLayout->addStretch();
    scroll->setWidget(_rows);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    _slide.setDuration(kSlideMilliseconds);
    _slide.setEasingCurve(easeInOutCurve());
    // Each step stores the offset before placing the card, so a reversed slide or a new area
    // carries on from what is on screen.
    connect(&_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _offset = value.toDouble();
        _place();
    });
    connect(&_state->termState->fileTasks, &ObservableSignal::changed, this,
            &TransferPanel::_rebuildRows);
    _rebuildRows();
}

// Keeps the current offset, so a resize during a slide continues it against the new rectangle.
void TransferPanel::placeIn(const QRect& area) {
    _area = area;
    _place();
}

void TransferPanel::slideTo(bool shown) {
    // A repeated request does not restart a slide that is under way.
    if (shown == _shown) {
        return;
    }
    _shown = shown;
    _slide.stop();
    // Starting from the present offset avoids a jump when a slide is turned back midway: hidden at
    // an offset of 200, the card goes from 200 to 650, still over the full duration.
    _slide.setStartValue(_offset);
    _slide.setEndValue(shown ? 0.0 : double(kHiddenDrop));
    _slide.start();
    if (shown) {
        raise();
    }
}

void TransferPanel::_place() {
    // QRect::bottom() is the last row inside the area, hence the + 1. For an area 900 high
    // starting at 0, bottom() is 899: shown gives 900 - 600 = 300, hidden gives 300 + 650 = 950.
    const int top = _area.bottom() + 1 - kHeight + int(std::lround(_offset));
    setGeometry(_area.left(), top, _area.width(), kHeight);
    // The widget is hidden once its top reaches the area's last row: 950 is not below 899, so the
    // lowered card is not visible.
    setVisible(top < _area.bottom());
}

void TransferPanel::_rebuildRows() {
    _count->setText(QStringLiteral("当前任务数量: ") +
                    QString::number(_state->termState->fileTasks.size()));
    // Stops at one item, the stretch: with three rows the layout counts four, and three are taken.
    while (_rowsLayout->count() > 1) {
        QLayoutItem* item = _rowsLayout->takeAt(0);
        // takeAt passes the item to the caller, and deleting a layout item does not delete its
        // widget, so each needs its own delete.
        delete item->widget();
        delete item;
    }
    int index = 0;
    for (const std::shared_ptr<FileManager>& task : _state->termState->fileTasks.get()) {
        _rowsLayout->insertWidget(index++, new TransferRow(_state, task, _rows));
    }
}

void TransferPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    const QRectF area(rect());
    // Curved top corners only: the card stands on the panel's bottom edge.
    card.addRoundedRect(area.adjusted(0, 0, 0, kTransferCardRadius), kTransferCardRadius,
                        kTransferCardRadius);
    // On a panel 600 high the path is 620 high, so its lower curves begin at 600 and fall outside
    // this clip.
    painter.setClipRect(rect());
    painter.fillPath(card, raisedSurface(currentAppTheme()));
}
