/*
 * Floats notices over a host widget as its direct children and keeps them stacked in lanes. The
 * constructor fixes the width and prepares the timer, a subclass adds its content and calls
 * present(), and dismiss() runs on time-out or earlier on request. The host's child list is the
 * only record of what is shown, so showing, dismissing and resizing the host all end in
 * relayout(), which works out every lane afresh.
 */
#include "view/common/notices/timed_notice.h"
#include "view/common/plain_label.h"

#include <QEvent>
#include <QLabel>

namespace {

constexpr int kMargin = 16;
constexpr int kSpacing = 8;

}  // namespace

TimedNotice::TimedNotice(QWidget* host, Lane lane, int width, int displayMilliseconds)
    : QWidget(host), _host(host), _lane(lane) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    // A host 300 wide leaves 300 - 2 * 16 = 268, so a notice asking for 640 gets 268. The inner
    // max keeps a host narrower than the margins from giving a negative width.
    setFixedWidth(std::min(width, std::max(0, host->width() - 2 * kMargin)));
    _timer.setSingleShot(true);
    _timer.setInterval(displayMilliseconds);
    connect(&_timer, &QTimer::timeout, this, &TimedNotice::dismiss);
    host->installEventFilter(this);
}

void TimedNotice::present() {
    adjustSize();
    show();
    raise();
    relayout(_host);
    _timer.start();
}

QVBoxLayout* TimedNotice::titleAndText(const QString& title, const QString& text,
                                       const QString& name, int titlePixelSize) {
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* titleLabel = plainLabel(title, this);
    titleLabel->setObjectName(name + "Title");
    titleLabel->setWordWrap(true);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    if (titlePixelSize > 0) {
        bold.setPixelSize(titlePixelSize);
    }
    titleLabel->setFont(bold);
    auto* textLabel = plainLabel(text, this);
    textLabel->setObjectName(name + "Text");
    textLabel->setWordWrap(true);
    column->addWidget(titleLabel);
    column->addWidget(textLabel);
    return column;
}

// Hiding comes before relayout() because shown() passes over invisible notices, which closes the
// gap. Deletion on close is deferred to the event loop, so _host can still be read afterwards.
void TimedNotice::dismiss() {
    _timer.stop();
    hide();
    close();
    relayout(_host);
}

QList<TimedNotice*> TimedNotice::shown(QWidget* host, Lane lane) {
    QList<TimedNotice*> notices;
    for (QObject* child : host->children()) {
        auto* notice = qobject_cast<TimedNotice*>(child);
        if (notice != nullptr && notice->lane() == lane && notice->isVisible()) {
            notices.append(notice);
        }
    }
    return notices;
}

bool TimedNotice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _host && event->type() == QEvent::Resize) {
        relayout(_host);
    }
    return false;
}

void TimedNotice::relayout(QWidget* host) {
    for (const Lane lane : {Lane::TopRight, Lane::TopCenter, Lane::BottomCenter}) {
        int top = kMargin;
        int bottom = host->height() - kMargin;
        for (TimedNotice* notice : shown(host, lane)) {
            const int left = lane == Lane::TopRight ? host->width() - kMargin - notice->width()
                                                    : (host->width() - notice->width()) / 2;
            if (lane == Lane::BottomCenter) {
                // Upwards the height comes off before the move: in a host 600 high, a first notice
                // of 50 lands at 584 - 50 = 534, and the next one ends at 526.
                bottom -= notice->height();
                notice->move(left, bottom);
                bottom -= kSpacing;
            } else {
                notice->move(left, top);
                top += notice->height() + kSpacing;
            }
            // Raising puts a child at the end of the host's child list. Doing so in list order
            // keeps the notices of a lane in their order.
            notice->raise();
        }
    }
}
