/*
 * Shows the most recently connected hosts as a scrolling column of cards and opens a terminal for
 * the one tapped. Changes of the host list and of the theme both lead to _rebuild(), which drops
 * the old cards and makes new ones from recentHosts(). A card knows nothing of connecting: it runs
 * the callback it was given, which leads to _connect() for the snack bar and the new terminal.
 */
#include "view/desktop/term/quick_connect/fast_connection.h"

#include "common/ui_feedback.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/hosts/hosts_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "core/model/fields/date_time_text.h"
#include "view/common/icons/app_icons.h"
#include "view/common/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTextBoundaryFinder>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kListMargin = 10;
constexpr int kCardSpacing = 5;
constexpr int kBadgeSize = 36;
constexpr int kArrowIconSize = 18;
constexpr qreal kCardRadius = 12;

// The badge's letter: the name's first whole character (an emoji or a character beyond the
// first plane is two UTF-16 units, a flag or an accented letter may be more) in upper case.
QString badgeLetter(const QString& name) {
    if (name.isEmpty()) {
        return QStringLiteral("?");
    }
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name);
    // For "web" the boundary is 1 and the badge shows "W". Should no boundary be found, the whole
    // name is used. Upper case may be longer than the character it came from, as "ß" becomes "SS".
    const qsizetype end = characters.toNextBoundary();
    return name.left(end > 0 ? end : name.size()).toUpper();
}

// The name a card shows for its host, and the snack bar names.
QString titleOf(const HostModel& host) {
    return host.name.isEmpty() ? host.ipAddress : host.name;
}

class Badge : public QWidget {
public:
    Badge(QString letter, QWidget* parent) : QWidget(parent), _letter(std::move(letter)) {
        setFixedSize(kBadgeSize, kBadgeSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(currentAppTheme().scheme.primary);
        painter.drawEllipse(rect());
        // The pen was off so that the circle has no outline; text is drawn with the pen, so it
        // needs one again.
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, _letter);
    }

private:
    QString _letter;
};

// One host: the whole row answers a tap.
class HostCard : public QWidget {
public:
    HostCard(const HostModel& host, std::function<void()> tapped, QWidget* parent)
        : QWidget(parent), _tapped(std::move(tapped)) {
        setObjectName(QStringLiteral("fastConnection:") + host.id);
        setCursor(Qt::PointingHandCursor);
        const AppTheme theme = currentAppTheme();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 8, 8);
        row->setSpacing(12);
        const QString letter = badgeLetter(host.name);
        // The badge paints its letter instead of holding it in a label, so the property is what
        // makes it readable from outside.
        setProperty("badge", letter);
        row->addWidget(new Badge(letter, this));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = plainLabel(titleOf(host), this);
        title->setObjectName(QStringLiteral("fastConnectionTitle"));
        QFont bold = title->font();
        bold.setWeight(QFont::Bold);
        title->setFont(bold);
        auto* subtitle =
            plainLabel(QStringLiteral("IP: ") + host.ipAddress + QStringLiteral(" | 最后连接: ") +
                           (host.lastConnection ? FastConnection::_formatDate(*host.lastConnection)
                                                : QString()),
                       this);
        subtitle->setObjectName(QStringLiteral("fastConnectionSubtitle"));
        // In the 380-wide panel of an empty pane the address and the date do not fit on one
        // line beside the badge and the arrow: the texts wrap rather than push the arrow
        // out of the card.
        title->setWordWrap(true);
        subtitle->setWordWrap(true);
        QPalette muted = subtitle->palette();
        muted.setColor(QPalette::WindowText, theme.text.displayColor);
        subtitle->setPalette(muted);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        auto* arrow = new QToolButton(this);
        arrow->setObjectName(QStringLiteral("fastConnectionArrow"));
        arrow->setAutoRaise(true);
        // Clicking the arrow leaves the keyboard focus where it is.
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setIcon(coloredIcon(AppIcon::ArrowForward, theme.iconColor, kArrowIconSize));
        arrow->setIconSize(QSize(kArrowIconSize, kArrowIconSize));
        // The button takes its own mouse events, so the card's release handler does not see this
        // click and the callback runs once.
        connect(arrow, &QToolButton::clicked, this, [this] { _tapped(); });
        row->addWidget(arrow);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(currentAppTheme().chip.background);
        painter.drawRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Letting go outside the card cancels the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            _tapped();
        }
    }

private:
    std::function<void()> _tapped;
};

}  // namespace

FastConnection::FastConnection(QWidget* parent)
    : QWidget(parent),
      _hostsLogic(InstanceRegistry::findOrPut<HostsLogic>()),
      _hostService(InstanceRegistry::findOrPut<HostServiceLogic>()),
      _cards(new QVBoxLayout) {
    setObjectName(QStringLiteral("fastConnection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(kListMargin, kListMargin, kListMargin, kListMargin);
    _cards->setSpacing(kCardSpacing);
    // The cards have a layout of their own, so _rebuild() can empty it without removing the
    // stretch that holds them at the top.
    listColumn->addLayout(_cards);
    listColumn->addStretch();
    scroll->setWidget(list);
    column->addWidget(scroll);
    connect(&_hostService->state().hosts, &ObservableSignal::changed, this,
            &FastConnection::_rebuild);
    // Cards take their text and icon colours once, when they are made, so a new theme needs new
    // cards.
    connect(&mainThemeModel(), &ObservableSignal::changed, this, &FastConnection::_rebuild);
    _rebuild();
}

// Returns at most kShown hosts, the latest connection first, and leaves the given list as it was.
QList<std::shared_ptr<HostModel>> FastConnection::recentHosts(
    const QList<std::shared_ptr<HostModel>>& hosts) {
    QList<std::shared_ptr<HostModel>> recent;
    for (const auto& host : hosts) {
        // Hosts that never connected are left out, which also lets the comparison below read
        // lastConnection unchecked.
        if (host->lastConnection) {
            recent.append(host);
        }
    }
    // Equal times keep the hosts' order.
    std::stable_sort(recent.begin(), recent.end(), [](const auto& a, const auto& b) {
        return a->lastConnection->microsecondsSinceEpoch() >
               b->lastConnection->microsecondsSinceEpoch();
    });
    return recent.mid(0, kShown);
}

// Gives local time as year-month-day hour:minute, with the parts after the year padded to two
// digits: 7 becomes 07.
QString FastConnection::_formatDate(const vesk::DateTime& dateTime) {
    const QDateTime local = toQDateTime(dateTime).toLocalTime();
    const auto two = [](int value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    return QString::number(local.date().year()) + u'-' + two(local.date().month()) + u'-' +
           two(local.date().day()) + u' ' + two(local.time().hour()) + u':' +
           two(local.time().minute());
}

void FastConnection::_rebuild() {
    // Layout items are deleted at once, but cards only when control is back in the event loop;
    // hidden, they do not show beside the new ones until then.
    while (QLayoutItem* item = _cards->takeAt(0)) {
        if (QWidget* card = item->widget()) {
            // The card may be handling the tap that changed the hosts.
            card->hide();
            card->deleteLater();
        }
        delete item;
    }
    for (const auto& host : recentHosts(_hostService->state().hosts.get())) {
        // The callback holds the host by shared pointer, so a tap still has its host after the
        // service has replaced its list.
        _cards->addWidget(new HostCard(
            *host, [this, host] { _connect(host); }, this));
    }
}

void FastConnection::_connect(const std::shared_ptr<HostModel>& host) {
    UiFeedback::current().showSnackBar(
        QStringLiteral("连接"),
        QStringLiteral("正在连接 ") + titleOf(*host) + QStringLiteral("..."),
        kDefaultSnackBarMilliseconds, SnackBarPlace::Bottom);
    // This may change the hosts and so rebuild the cards while the tapped card's callback is still
    // running. The host reference belongs to that callback and stays valid because _rebuild()
    // defers the card's deletion.
    _hostsLogic->newConnectTerm(host->id);
}
